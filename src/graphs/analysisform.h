#pragma once
#include "records/patient.h"
// What the two analysis windows share: the header with the patient, the period and the statistics,
// the four graph areas (time series, by time of day, histogram, the two circle charts), the print
// choice and buttons, and what the canvases do under the mouse: enlarging by 1.4 on a double
// click, the tip of the point under the mouse, the day selection of the by-time-of-day graph and
// the glucose-axis switch on Ctrl + right click.
#include "frame/canvaswidget.h"

#include <QHash>
#include <QRect>
#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class T_AnalysisForm : public QWidget {
    Q_OBJECT
public:
    // `smbg`: the day-table window (else the meter-data window).
    explicit T_AnalysisForm(bool smbg, QWidget *parent = nullptr);

    QLabel *Lbl_Patient01, *Lbl_PatientID, *Lbl_Patient02, *Lbl_PatientNM;
    QLineEdit *Txt_PatientNM;
    QLabel *Lbl_Period, *Lbl_StrDay, *Lbl_Kikan, *Lbl_EndDay, *Lbl_Nnn, *Lbl_TotalNnn;
    QLabel *Lbl_Max, *Lbl_Min, *Lbl_Med, *Lbl_Ave, *Lbl_SDx;
    QLabel *Lbl_TotalMax, *Lbl_TotalMin, *Lbl_TotalMid, *Lbl_TotalAve, *Lbl_TotalSDv;
    QPushButton *Cmd_Close;
    std::array<QPushButton *, 3> Cmd_Print{};
    T_DrawGraph *DrawGraph_Jikei, *DrawGraph_Jikan, *DrawGraph_Histogram;
    QWidget *Pict_Circle;
    std::array<T_DrawGraph *, 2> DrawGraph_Circle{};
    QLabel *Pict_Yajirushi, *Lbl_Zenkikan, *Lbl_Nowkikan;
    QGroupBox *Frame_PrintGraph;
    std::array<QRadioButton *, 2> Opt_GraphType{};

    double m_dblGluDivision = 3;
    double m_dblGluStep = 100;
    bool m_blnJikeiNormal = true;
    bool m_blnJikanNormal = true;

    // A control's place in twips as last set.
    QRect F_Twips_Get(QWidget *w) const { return m_twips.value(w); }

    // Double click on a graph area: enlarge, or give back the normal size.
    void S_JikeiSize_Toggle();
    void S_JikanSize_Toggle();
    void S_HistogramSize_Toggle();
    void S_CircleSize_Toggle();
    // Redraws wrapped so that an enlarged canvas is laid out at its normal size.
    void S_JikeiRedraw_Wrap(const QString &when);
    void S_JikanRedraw_Wrap(const QString &when);
    void S_JikeiRedraw();
    void S_JikanRedraw();

    // The canvases' mouse handlers, in scale units; shift 2 = Ctrl alone.
    void DrawGraph_Jikei_MouseDown(int button, int shift, double x, double y);
    void DrawGraph_Jikan_MouseDown(int button, int shift, double x, double y);
    void DrawGraph_Jikei_MouseMove(double x, double y);
    void DrawGraph_Jikan_MouseMove(double x, double y);

    virtual void S_JikeiCanvas_Draw() = 0;
    virtual void S_JikanCanvas_Draw() = 0;

protected:
    // Whether the patient this window shows is still the current one: the graph choices it stores
    // at its closing belong to that patient, and go nowhere else.
    bool F_OwnPatientCurrent() const { return !m_patientId.isEmpty() && m_patientId == G_PATIENT_ID; }
    // The printed graph choice as the window found it stored: the closing writes it only when it
    // changed, so that closing a window where nothing changed writes nothing.
    QString m_storedGraphType;

    void place(QWidget *w, int left, int top, int width, int height);
    // Header and statistics captions, the print options and the fonts of other languages.
    void S_CommonCaption_Set(const QString &optionText1, const QString &optionText2);
    // The six statistics labels: max, min, median, mean, SD, count.
    void S_StatLabels_Set(const std::array<QString, 6> &texts);
    // Patient, period and previous-period texts from the period's stored days.
    void S_Header_Set(const QString &first, const QString &last);
    // The two circle charts of the period shown and the one before it.
    void S_CircleCanvas_Draw();
    void closeEvent(QCloseEvent *e) override;
    // Clicks and double clicks in the circle area (the picture box, the arrow, the period labels).
    bool eventFilter(QObject *o, QEvent *e) override;
    virtual void S_Form_Close() = 0;

private:
    void S_AxisSwitch(bool jikei);
    void S_DaySelect(double x, double y);
    QString F_Tip_Get(bool jikei, double x, double y) const;
    bool m_smbg;
    QString m_first, m_last;
    QString m_patientId; // the patient whose data the window shows
    QHash<QWidget *, QRect> m_twips;
};

// The columns of the time series over the period from `first` to `last` ("yyyymmdd").
void S_PeriodColumns_Get(const QString &first, const QString &last, double &columns, double &daysPerColumn);
// The day before `first` and the day as many days before that as the period is long: the previous
// period, as "yyyymmdd".
void S_PreviousPeriod_Get(const QString &first, const QString &last, QString &prevFirst, QString &prevLast);
