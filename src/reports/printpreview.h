#pragma once
// The print preview: the report document of the print standing, paged through and zoomed, printed
// on a printer chosen here, or saved as a PDF file. Its unload gives back the windows the print
// held disabled.
#include "reports/reportdoc.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

// The document's pages as the preview shows them: one page, two side by side, or all as
// thumbnails; page images are kept once drawn at a size.
class T_PreviewView : public QWidget {
    Q_OBJECT
public:
    enum Zoom { WholePage, PageWidth, TwoPages, Thumbnails };
    explicit T_PreviewView(const T_ReportDoc &doc, QWidget *parent = nullptr);
    void S_Zoom_Set(Zoom zoom);
    Zoom F_Zoom_Get() const { return m_zoom; }
    void S_Page_Set(int page); // from 0
    int F_Page_Get() const { return m_page; }
    // The page image at a width in pixels (drawn once, then kept).
    QImage F_PageImage_Get(int page, int width);
    void S_Document_Changed();
signals:
    void pageChanged(int page);
    // A zoom the view chose itself (a thumbnail clicked opens its page whole).
    void zoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *) override;

public:
    // Where each shown page stands in the view.
    QVector<QRect> layoutPages() const;

private:
    const T_ReportDoc &m_doc;
    Zoom m_zoom = WholePage;
    int m_page = 0;
    QHash<quint64, QImage> m_cache;
    friend class Frm_PrintPreview;
};

class Frm_PrintPreview : public QWidget {
    Q_OBJECT
public:
    Frm_PrintPreview();
    ~Frm_PrintPreview() override;

    T_ReportDoc VSPrinter1;

    QLabel *Lbl_UsePrinter;
    QComboBox *Cbo_Printer;
    QPushButton *Cmd_Print, *Cmd_MakePdf, *Cmd_Close;
    QPushButton *Cmd_PagePrev, *Cmd_PageNext;
    QLabel *Lbl_Page;
    QToolButton *Cmd_Zoom;
    QScrollArea *Scroll;
    T_PreviewView *View;

    // Shows the ended document from its first page.
    void S_Document_Show();
    // Prints the document on `printer` with the set copies, with the printing box; an error box
    // and false when the printer refuses the job or cannot take it. The PDF printer asks for the
    // file name instead (false when cancelled), and prints nothing during the automatic printing.
    bool F_Document_Print(const QString &printer);
    // Writes the document as a PDF file without asking; false (and `error`) when it could not.
    bool PS_MakePdf(const QString &fileName, QString *error = nullptr);

    void Cmd_Print_Click();
    void Cmd_MakePdf_Click();
    void Cmd_Close_Click();
    void S_Page_Turn(int delta);
    void S_Zoom_Choose(int entry);

protected:
    void resizeEvent(QResizeEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void S_FormText_Set();
    void S_PageLabel_Update();
    void S_ZoomCaption_Set(int entry);
    // The save dialog, then the PDF file; false when cancelled or not written (after its box).
    bool F_PdfFile_Save();
    QStringList m_zoomTexts;
};
