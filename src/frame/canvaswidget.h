#pragma once
// A canvas control on a window: shows its drawing over the whole control, stretched when the
// window resizes the control, and reports the mouse in the canvas's scale units, so that hit tests
// against stored point positions keep working on an enlarged canvas.
#include "frame/canvas.h"
#include <QWidget>

class T_DrawGraph : public QWidget {
    Q_OBJECT
public:
    explicit T_DrawGraph(QWidget *parent = nullptr);
    T_DrawCanvas canvas;
    // Places the control in twips; the canvas's control size follows.
    void S_Twips_Place(int left, int top, int width, int height);

signals:
    void Click();
    void DblClick();
    // Button 1 left, 2 right; shift: Shift 1 + Ctrl 2 + Alt 4; x and y in scale units.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    void mouse(QMouseEvent *e, bool down);
};

// Pixels of the screen to twips (the inverse of F_Twips).
double F_PixelsToTwips(double pixels);
