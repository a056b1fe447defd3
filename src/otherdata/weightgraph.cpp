/*
 * Reads one patient's daily weights for a period from the database and shows them in a window as a
 * graph. The constructor builds the controls and ends in Form_Load, which takes the patient from
 * the globals, sets the default period and draws. Each draw reads the weights again, passes them
 * to F_SeriesGraph_Draw, and keeps the outcome in m_drawn and the point positions in m_typWeight.
 * The requery button changes the period and draws again; the print button depends on the weights
 * last read.
 */
#include "otherdata/weightgraph.h"
#include "otherdata/patientheader.h"
#include "frame/canvaswidget.h"
#include "frame/globals.h"
#include "frame/units.h"
#include "platform/clock.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "graphs/graphcommon.h"
#include "graphs/graphprint.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Visual Basic byte order, blue first: blue FF, green C0, red C0, a light blue. F_VbColor converts
// it.
constexpr unsigned kButton = 0xFFC0C0;

bool japanese() { return G_Language == QLatin1String("Japanese"); }
} // namespace

bool F_WeightData_Read(const QString &patientId, const QDate &first, const QDate &last, QVector<T_WeightData> &out)
{
    out.clear();
    QVector<T_WeightData> read;
    const bool ok = F_Reported_Run([&] {
        // BETWEEN includes both end days. Days are stored as "yyyymmdd", so sorting them as text
        // is sorting by date ("20240131" before "20240201"), and the drawing needs its points in
        // date order.
        const QList<QVariantList> rows = F_StatementRows_Get(
            QStringLiteral("SELECT MEAS_DAY, WEIGHT FROM DATA_MEAS WHERE PATIENT_ID = ? AND MEAS_DAY BETWEEN ? AND ? "
                           "ORDER BY MEAS_DAY"),
            {patientId, F_StoredDay_Text(first), F_StoredDay_Text(last)});
        read.reserve(rows.size());
        for (const QVariantList &r : rows) {
            if (r[1].isNull())
                continue;
            T_WeightData w;
            w.MeasDay = F_Text_Get(r[0]);
            w.MeasDate = F_StoredDay_Get(w.MeasDay);
            // One unreadable day abandons the whole read instead of dropping its row, so a graph
            // never silently lacks a stored weight.
            if (!w.MeasDate.isValid())
                throw TypeMismatch();
            w.Weight = float(r[1].toDouble());
            read << w;
        }
    }, T_DbWork::Read);
    // A failed reading leaves no half list behind: the graph then shows no point.
    if (ok)
        out = read;
    return ok;
}

// Example: "20240531" gives 29 February to 31 May 2024, because addMonths falls back to the
// month's last day. A text that is no date makes today the last day.
void S_WeightPeriod_Default(const QString &periodEnd, QDate &first, QDate &last)
{
    last = F_StoredDay_Get(periodEnd);
    if (!last.isValid())
        last = F_Today();
    first = last.addMonths(-3);
}

Frm_SmbgGraphWeight::Frm_SmbgGraphWeight()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(12645), F_Twips(6525));
    S_BackColor_Set(this, Qt::white);
    // A width of 0 leaves the label unsized, since its caption is not known yet; S_WeightText_Set
    // fits the caption labels to their texts.
    auto label = [&](int l, int t, int w = 0) {
        QLabel *x = w ? F_Label_New(this, l, t, w, 195) : new QLabel(this);
        if (!w)
            x->move(F_Twips(l), F_Twips(t));
        return x;
    };
    auto button = [&](int l, int t) {
        QPushButton *b = F_Button_New(this, l, t, 1800, 375);
        S_BackColor_Set(b, F_VbColor(kButton));
        return b;
    };
    Lbl_Patient01 = label(165, 165);
    Lbl_PatientID = label(555, 150, 1700);
    Lbl_Patient02 = label(2310, 150);
    Lbl_PatientNM = label(3090, 150, 4530);
    Txt_PatientNM = new QLineEdit(this);
    Txt_PatientNM->setReadOnly(true);
    Txt_PatientNM->setFrame(false);
    Txt_PatientNM->setGeometry(F_TwipsRect(3960, 0, 3960, 180));
    Lbl_Period = label(135, 555);
    ImDate_SDate = new T_DateInput(this);
    ImDate_SDate->setGeometry(F_TwipsRect(1110, 510, 1410, 300));
    Lbl_Kikan = label(2535, 555);
    Lbl_Kikan->setText(QStringLiteral("～"));
    ImDate_EDate = new T_DateInput(this);
    ImDate_EDate->setGeometry(F_TwipsRect(2775, 510, 1410, 300));
    Cmd_Requery = button(4245, 450);
    Cmd_Print = button(8955, 60);
    Cmd_Close = button(10770, 60);
    DrawGraph_Weight = new T_DrawGraph(this);
    DrawGraph_Weight->S_Twips_Place(15, 900, 12600, 5595);
    connect(Cmd_Requery, &QPushButton::clicked, this, &Frm_SmbgGraphWeight::Cmd_Requery_Click);
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, &Frm_SmbgGraphWeight::Cmd_Close_Click);
    // Must stay last: it sets texts, dates and the drawing on the controls created above.
    Form_Load();
}

void Frm_SmbgGraphWeight::S_WeightText_Set()
{
    setWindowTitle(L_F_SMBG_GRAPH_WEIGHT_FRM_CAPTION_1);
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02);
    Lbl_Period->setText(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1);
    Cmd_Print->setText(L_F_SMBG_GRAPH_WEIGHT_CMD_PRINT_1);
    Cmd_Close->setText(L_F_SMBG_GRAPH_WEIGHT_CMD_CLOSE_1);
    Cmd_Requery->setText(L_F_SMBG_DATA_DISP_D_CMD_REQUERY_1);
    for (QLabel *l : {Lbl_Patient01, Lbl_Patient02, Lbl_Period})
        l->adjustSize();
    // Japanese keeps the fonts, date formats and period sign set up so far. The other languages
    // replace them below.
    if (japanese()) {
        Txt_PatientNM->hide();
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Patient01, Lbl_Patient02, Lbl_Period, Cmd_Print,
                                                       Cmd_Close, Cmd_Requery, Lbl_PatientID, Lbl_PatientNM,
                                                       ImDate_SDate, ImDate_EDate, Lbl_Kikan})
        S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
    for (T_DateInput *d : {ImDate_SDate, ImDate_EDate})
        d->S_Format_Set(L_S_DATE_FORMAT_IMPUTMAN_01, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_WEEK_TITLES_01);
    Lbl_Kikan->setText(G_PERIOD_CHAR_1);
    DrawGraph_Weight->canvas.FontName = G_FONT_NAME_1;
    // Measured again because the font has changed since the first fitting.
    for (QLabel *l : {Lbl_Patient01, Lbl_Patient02, Lbl_Period, Lbl_Kikan})
        l->adjustSize();
    S_PatientNameLayout_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM);
}

void Frm_SmbgGraphWeight::Form_Load()
{
    S_WeightText_Set();
    S_DateRow_Fit({ImDate_SDate, Lbl_Kikan, ImDate_EDate, Cmd_Requery});
    S_Form_Center(this, 150);
    // Copied once, so later redraws stay with this patient even when another becomes current in
    // the globals.
    m_patientId = G_PATIENT_ID;
    m_patientNm = G_PATIENT_NM;
    S_WeightPeriod_Default(G_SmbgPeriodEnd, m_first, m_last);
    ImDate_SDate->S_Date_Set(m_first);
    ImDate_EDate->S_Date_Set(m_last);
    S_PatientHeader_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM, m_patientId, m_patientNm);
    S_WeightGraph_Draw();
}

void Frm_SmbgGraphWeight::S_WeightGraph_Draw()
{
    T_GraphWaitCursor hourglass;
    // The result can be ignored: after a failed read the list is empty, and the graph is drawn
    // without points.
    F_WeightData_Read(m_patientId, m_first, m_last, m_typWeight);
    // Point i belongs to weight i; the copying back of X and Y below relies on the two lists
    // keeping the same order and size.
    QVector<T_SeriesPoint> points(m_typWeight.size());
    for (int i = 0; i < m_typWeight.size(); ++i)
        points[i] = {m_typWeight[i].MeasDate, double(m_typWeight[i].Weight)};
    T_SeriesGraph g;
    g.Weight = true;
    g.First = m_first;
    g.Last = m_last;
    m_drawn = F_SeriesGraph_Draw(DrawGraph_Weight->canvas, g, points);
    for (int i = 0; i < m_typWeight.size(); ++i) {
        m_typWeight[i].X = points[i].X;
        m_typWeight[i].Y = points[i].Y;
    }
    DrawGraph_Weight->update();
}

void Frm_SmbgGraphWeight::Cmd_Requery_Click()
{
    // Equal days pass, as a period of one day.
    const QDate first = ImDate_SDate->F_Date_Get(), last = ImDate_EDate->F_Date_Get();
    // The date axis needs a period of at least one day.
    if (!first.isValid() || !last.isValid() || last < first) {
        // The focus goes to the box to correct: the end box when only its date is missing,
        // otherwise the start box, also when the two dates are in the wrong order.
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_03, vbExclamation);
        (first.isValid() && last.isValid() ? ImDate_SDate : (!first.isValid() ? ImDate_SDate : ImDate_EDate))->setFocus();
        return;
    }
    // Set only after both dates passed, so a refused entry leaves the members matching the graph
    // on show.
    m_first = first;
    m_last = last;
    S_WeightGraph_Draw();
}

void Frm_SmbgGraphWeight::Cmd_Close_Click() { close(); }

void Frm_SmbgGraphWeight::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Put off until later, because Qt is still working with the window while it delivers this
    // event.
    FormUnloadLater(this);
}

bool Frm_SmbgGraphWeight::Cmd_Print_Click()
{
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_PRINTER_1, vbExclamation);
        return false;
    }
    // This is the list of the last draw, so dates typed without a requery do not count. It is also
    // empty after a failed read.
    if (m_typWeight.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return false;
    }
    return F_Print_Run(QStringLiteral("Frm_SmbgGraphWeight"), [this] { return S_WeightGraph_Print(); });
}
