#pragma once
// What the comparison windows share: the current period (the day table's) and the previous one of
// equal length, the header with the patient, one statistics panel per period, the glucose scale
// of both canvases, the enlarging of a canvas on a double click, the print button and the closing.
// Index 0 is always the current period (upper canvas and panel), index 1 the previous one.
#include "frame/canvaswidget.h"
#include "graphs/graphprint.h"
#include "records/types.h"

#include <QHash>
#include <QRect>
#include <QWidget>
#include <array>

class QLabel;
class T_DrawCanvas;
class QLineEdit;
class QPushButton;

// The periods as "yyyymmdd": the current one as given and the one of equal length ending the day
// before it starts.
struct T_ComparePeriods {
    std::array<QString, 2> first, last;
};
T_ComparePeriods F_ComparePeriods_Get(const QString &first, const QString &last);

// The divisions of the glucose axis over all rows of both lists: 3 (mg/dL) or 2 (mmol/L), twice
// as many when a stored value lies above 300 mg/dL (167 tenths of mmol/L); `step` is 100 or 10.
int F_CompareDivisions_Get(const std::array<T_GluStatistics, 2> &stats, double &step);
// The Ctrl + right-click switch: 3 <-> 6 in mg/dL, 2 <-> 4 in mmol/L.
int F_CompareDivisions_Toggle(int divisions);
// The panel texts of one period in the clinic's unit: max, min, median, mean, SD, count.
std::array<QString, 6> F_CompareStatTexts_Get(const T_GluStatistics &s);

// The legend row of the comparison graphs: the glucose caption and unit, the before-meal circle,
// the after-meal square and the late-night triangle of the given sizes, the trend sample (when
// asked) and the mean sample, at their fixed places of the 9000-wide canvas.
void S_CompareLegend_Draw(T_DrawCanvas &canvas, short circle, short square, short triangle, bool trend);

// A period caption and its dates side by side (caption, first day, sign, last day): every text
// keeps 60 twips to the one before it, a grown text pushing the others to the right; where the
// last would then end past `right` (the parent's width, the button beside it), the dates and the
// sign shrink to their texts behind the caption, 30 twips apart.
void S_PeriodLabels_Fit(QLabel *caption, QLabel *first, QLabel *sign, QLabel *last, int right);

// What the comparison windows and the weekday graphs share: a fixed-size white window placed in
// twips, the header with the patient (caption, ID, name caption, name, and the Polish name box),
// the print and close buttons, the fonts and Polish header of other languages, and the redraw of
// enlarged canvases at their normal size.
class T_GraphWindow : public QWidget {
    Q_OBJECT
public:
    QLabel *Lbl_Patient01, *Lbl_PatientID, *Lbl_Patient02, *Lbl_PatientNM;
    QLineEdit *Txt_PatientNM;
    QPushButton *Cmd_Print, *Cmd_Close;

    // A control's place in twips as last set.
    QRect F_Twips_Get(QWidget *w) const { return m_twips.value(w); }
    // The patient the window was opened for.
    const QString &F_PatientId_Get() const { return m_patientId; }

    // "Before": every enlarged canvas hidden at its normal size; "After": enlarged and shown again.
    void S_Canvas_Resize(const QString &when);
    // Every canvas drawn at the normal size, an enlarged one shown enlarged again after: every
    // redraw after the load goes through here, so a printed page always has the normal drawing.
    void S_NormalSize_Draw();
    // Every canvas from the loaded lists, at its current size.
    virtual void S_Canvases_Draw() = 0;

protected:
    // A window of `width` x `height` twips; the header's ID caption at `header` (15 twips lower),
    // the ID, the name caption and the name behind it; the print button at `printLeft`, the close
    // button beside it.
    T_GraphWindow(int width, int height, QPoint header, int printLeft, QWidget *parent = nullptr);
    void place(QWidget *w, int left, int top, int width, int height);
    // The canvases that enlarge, with their normal and enlarged sizes.
    void S_Canvases_Set(const QVector<T_DrawGraph *> &canvases, QSize normal, QSize enlarged);
    // The start of every load: centred on the screen, the patient remembered and shown.
    void S_Header_Load();
    // Every other language: the interface font on the window, its controls and its canvases; in
    // Polish the ID moves behind its caption and the name shows in its box.
    void S_OtherLanguage_Set();
    bool F_OwnPatientCurrent() const;

    QHash<QWidget *, QRect> m_twips;

private:
    QString m_patientId;
    QVector<T_DrawGraph *> m_canvases;
    QSize m_normal, m_enlarged;
    QVector<bool> m_enlargedNow; // which canvases the "Before" step shrank
};

class T_CompareForm : public T_GraphWindow {
    Q_OBJECT
public:
    // `height`: the window's height; `canvasTop`: the upper canvas's top (the lower one is 4020
    // below it).
    T_CompareForm(int height, int canvasTop, QWidget *parent = nullptr);

    std::array<T_DrawGraph *, 2> DrawGraph{};
    std::array<QWidget *, 2> Picture1{};
    std::array<QLabel *, 2> Lbl_Period{}, Lbl_StrDay{}, Lbl_Kikan{}, Lbl_EndDay{};
    std::array<QLabel *, 2> Lbl_Max{}, Lbl_Min{}, Lbl_Med{}, Lbl_Ave{}, Lbl_SDx{}, Lbl_Nnn{};
    std::array<QLabel *, 2> Lbl_TotalMax{}, Lbl_TotalMin{}, Lbl_TotalMid{}, Lbl_TotalAve{}, Lbl_TotalSDv{},
        Lbl_TotalNnn{};

    std::array<QString, 2> m_strStartDay, m_strEndDay; // date texts
    std::array<T_GluStatistics, 2> m_typGluStats;
    int m_intDivisions = 3;
    double m_dblYStep = 100;
    QString m_strYBase = QStringLiteral("0");
    std::array<bool, 2> m_blnNormalSize{{true, true}};

    // The print button: no printer gives its box; no value in either period the no-data box;
    // otherwise the page goes to the report pages. True when a page went out.
    bool Cmd_Print_Click();
    // Double click on canvas i: enlarge it, or give back its normal size.
    virtual void S_Canvas_Toggle(int i);

protected:
    // Placement, the periods, the header labels and the normal sizes: the start of every load.
    void S_Common_Load();
    // Texts and fonts the windows share; `caption` is the window's title.
    void S_CommonText_Set(const QString &caption, const QString &print, const QString &close);
    // Both panels from the statistics records, then the glucose scale over both lists.
    void S_Panels_Fill();
    // Ctrl + right click on a canvas: the other scale, both canvases redrawn at the normal size.
    void S_YScale_Toggle();
    // Canvas i pressed: brought to the front; the scale switch on Ctrl + right button.
    void S_Canvas_Press(int i, int button, int shift);
    // The window's name, and its page through the print protocol under that name.
    virtual QString F_FormName_Get() const = 0;
    virtual bool S_Page_Print() = 0;

    int m_canvasTop;

private:
    void S_Labels_Fit();
    QRect canvasRect(int i, bool enlarged) const;
};

