#pragma once
// The weight graph window: the daily weights of the patient it was opened for (the day table's
// weights) over a period, drawn as a value time series with its trend line, and its print button.
#include "otherdata/seriesgraph.h"

#include <QDate>
#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class T_DateInput;
class T_DrawGraph;

// One weight of the graph.
struct T_WeightData {
    QString MeasDay;  // "yyyymmdd"
    QDate MeasDate;
    float Weight = 0; // kilograms
    double X = 0, Y = 0;
};

// The weights of the patient from `first` to `last` (both included), in day order; days without
// a weight are left out. On a failure (reported by the error box) `out` is left empty.
bool F_WeightData_Read(const QString &patientId, const QDate &first, const QDate &last, QVector<T_WeightData> &out);

// The default period: the day table's period end ("yyyymmdd") and three calendar months before it.
void S_WeightPeriod_Default(const QString &periodEnd, QDate &first, QDate &last);

class Frm_SmbgGraphWeight : public QWidget {
    Q_OBJECT
public:
    Frm_SmbgGraphWeight();

    QLabel *Lbl_Patient01, *Lbl_PatientID, *Lbl_Patient02, *Lbl_PatientNM;
    QLineEdit *Txt_PatientNM;
    QLabel *Lbl_Period, *Lbl_Kikan;
    T_DateInput *ImDate_SDate, *ImDate_EDate;
    QPushButton *Cmd_Requery, *Cmd_Print, *Cmd_Close;
    T_DrawGraph *DrawGraph_Weight;

    void Form_Load();
    // Redraws for the period in the date boxes; a box without a date or a last day before the
    // first is refused with the period message and the drawing stays.
    void Cmd_Requery_Click();
    void Cmd_Close_Click();
    // True when a page went out (or a preview opened).
    bool Cmd_Print_Click();

    const QVector<T_WeightData> &F_Weights_Get() const { return m_typWeight; }
    const T_SeriesDrawn &F_Drawn_Get() const { return m_drawn; }
    QDate F_First_Get() const { return m_first; }
    QDate F_Last_Get() const { return m_last; }
    QString F_PatientId_Get() const { return m_patientId; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_WeightText_Set();
    void S_WeightGraph_Draw();
    bool S_WeightGraph_Print();
    QString m_patientId, m_patientNm;
    QDate m_first, m_last;
    QVector<T_WeightData> m_typWeight; // 0-based here; the count is its size
    T_SeriesDrawn m_drawn;
};
