/*
 * Shows the patients that pass the current filter with their warning marks and glucose statistics,
 * and opens the day table of the one chosen. The list is filled in two passes: the first writes
 * ID, name and kana from INF_PATIENT, the second adds the figures of WA_SELECT_PATIENT_LOCAL by
 * patient ID, with F_PatientList_Rebuild run in between. Button, Enter, double click and the
 * automatic choice in Form_Activate meet in Cmd_Select_Click, which sets the globals of the
 * current patient and calls the dayTable hook. While the window is open the meter port is switched
 * off and the main menu hidden; closeEvent reverses both.
 */
#include "patients/selectpatient2.h"

#include "exchange/dialup.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progress.h"
#include "frame/units.h"
#include "frame/windowtable.h"
#include "patients/patientlock.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <array>

namespace {
// The columns are marks, ID, name, kana, last measured day, last doctor day, high count, low
// count, highest, lowest and average. The code addresses them by these numbers, 0 to 10.
const int kCols = 11;
// Twips; together 14070 of the grid's 14310.
const int kWidths[kCols] = {600, 1500, 1800, 2400, 1110, 1110, 1110, 1110, 1110, 1110, 1110};
// Both colours have to pass through F_VbColor before Qt can use them.
const unsigned kStarRow = 0xC0CEFE;
const unsigned kButtonColor = 0xFFC0C0;

bool filterOn() { return F_Num_Get(G_CONDITION_MODE1) == 1; }

// A column's width as laid out, in twips: other languages move 500 from the kana to the names.
int columnTwips(int c)
{
    // Outside Japanese the name gets 2300 and the kana 1900, so the pair keeps its 4200.
    const bool japanese = G_Language == QLatin1String("Japanese");
    return kWidths[c] + (japanese ? 0 : c == 2 ? 500 : c == 3 ? -500 : 0);
}

// A stored statistic ("100.7", always with ".") as a number, so that the display formats it with
// the locale's separator; the empty text stays empty.
bool plainDigits(const QString &t)
{
    // Nine digits at most, so that toInt cannot overflow: 999999999 fits an int, while a number of
    // ten digits may not. A sign or a point fails the test and leaves the text to the general
    // parser.
    return !t.isEmpty() && t.size() <= 9
           && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Gives one of three things: an empty text for an empty value, a double for a number ("250" by the
// short way, "100.7" through the parser), or the trimmed text itself when it is no number, so that
// it still shows.
QVariant storedNumber(const QVariant &v)
{
    const QString t = F_Text_Get(v).trimmed();
    if (t.isEmpty())
        return QString();
    if (plainDigits(t)) // the counts and extremes: no need of the general parser
        return double(t.toInt());
    bool ok = false;
    const double d = F_NumText_Parse(t, QStringLiteral("."), &ok);
    return ok ? QVariant(d) : QVariant(t);
}

// "General" alignment: numbers to the right, texts to the left.
Qt::Alignment general(const QString &text)
{
    // The cheap test comes first: "180" is settled by it, and only other texts go to F_IsNumeric.
    return plainDigits(text) || F_IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft;
}
} // namespace

// Any code but "1" to "4" gives an empty text, and the legend then joins its two halves with
// nothing between them.
QString F_KeikokuKikan_Get()
{
    if (G_KEIKOKU_KIKAN == QLatin1String("1"))
        return L_C_COMMON_ETC_WEEK_1;
    if (G_KEIKOKU_KIKAN == QLatin1String("2"))
        return L_C_COMMON_ETC_WEEK_2;
    if (G_KEIKOKU_KIKAN == QLatin1String("3"))
        return L_C_COMMON_ETC_WEEK_3;
    if (G_KEIKOKU_KIKAN == QLatin1String("4"))
        return L_C_COMMON_ETC_WEEK_4;
    return QString();
}

// Has to run before the list is filled: the second pass looks for G_MarkLowGlu in the marks it
// reads, to colour rows and to filter them.
void S_PatientListMarks_Set()
{
    const bool stars = G_Language == QLatin1String("Japanese") || G_Language == QLatin1String("Korean");
    G_MarkLowGlu = stars ? QStringLiteral("★") : QStringLiteral("#");
    G_MarkNoView = stars ? QStringLiteral("▲") : QStringLiteral("$");
}

Frm_SelectPatient2::Frm_SelectPatient2()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(14310), F_Twips(8775));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Frame1 = new QFrame(this);
    Frame1->setGeometry(F_TwipsRect(0, -105, 8820, 990));
    Frame1->setFrameShape(QFrame::NoFrame);
    Lbl_Message1 = F_Label_New(Frame1, 120, 255, 8655, 195);
    Lbl_Message2 = F_Label_New(Frame1, 120, 615, 8655, 195);
    // The labels get the list font one by one; outside Japanese S_SelectPatient2Text_Set replaces
    // it.
    for (QLabel *l : {Lbl_Message1, Lbl_Message2})
        l->setFont(F_ListFont_Get());
    Txt_Message = new QPlainTextEdit(Frame1);
    Txt_Message->setGeometry(F_TwipsRect(600, 240, 8055, 615));
    Txt_Message->setFrameShape(QFrame::NoFrame);
    Txt_Message->setReadOnly(true);
    Txt_Message->document()->setDocumentMargin(0);
    Txt_Message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Txt_Message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Cmd_Requery = F_Button_New(this, 8835, 30, 1800, 375);
    Cmd_Select = F_Button_New(this, 10650, 30, 1800, 375);
    Cmd_Close = F_Button_New(this, 12465, 30, 1800, 375);
    for (QPushButton *b : {Cmd_Requery, Cmd_Select, Cmd_Close})
        b->setStyleSheet(QStringLiteral("background:%1;").arg(F_VbColor(kButtonColor).name()));
    vfa_PatientList2 = new T_PatientGrid(kCols, this);
    vfa_PatientList2->setGeometry(F_TwipsRect(0, 855, 14310, 7920));
    vfa_PatientList2->setFont(F_ListGridFont_Get());
    // Taken while the window opens and handed to S_MasterChanged_Save when it closes.
    m_masterAtLoad = F_MasterValues_Get();

    // 1. texts and marks
    S_SelectPatient2Text_Set();
    // 2. no meter exchange while the list is open
    if (G_CommPort != 0 && G_MenuWindowHooks().commPort)
        G_MenuWindowHooks().commPort(false);
    // 3.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // 4. the title rows and the columns
    T_PatientGrid *g = vfa_PatientList2;
    g->S_Title_Set(0, QStringLiteral("Check"));
    g->S_Title_Set(1, G_Language == QLatin1String("Polish") ? L_F_EDIT_PATIENT_INF_LBL_PATIENT_01 : QStringLiteral(" ID"));
    // Text 06 stands before 05 on purpose of position: index 4 belongs to column 6, the high
    // count, and index 5 to column 7, the low count. The second pass writes its values to match,
    // so a change here needs the same change there.
    const QString titles[] = {L_F_SELECT_PATIENT_2_COL_01_1, L_F_SELECT_PATIENT_2_COL_02_1, L_F_SELECT_PATIENT_2_COL_03_1,
                              L_F_SELECT_PATIENT_2_COL_04_1, L_F_SELECT_PATIENT_2_COL_06_1, L_F_SELECT_PATIENT_2_COL_05_1,
                              L_F_SELECT_PATIENT_2_COL_07_1, L_F_SELECT_PATIENT_2_COL_08_1, L_F_SELECT_PATIENT_2_COL_09_1};
    for (int c = 2; c < kCols; ++c)
        g->S_Title_Set(c, titles[c - 2]);
    for (int c = 0; c < kCols; ++c)
        g->setColumnWidth(c, F_Twips(columnTwips(c)));
    // Only the two day columns and the two count columns have a tip; the empty text means none for
    // the others.
    g->header->tipOf = [](int col) {
        switch (col) {
        case 4: return L_POPUP_SELECT_PATIENT_2_POPUP_01;
        case 5: return L_POPUP_SELECT_PATIENT_2_POPUP_02;
        case 6: return L_POPUP_SELECT_PATIENT_2_POPUP_03;
        case 7: return L_POPUP_SELECT_PATIENT_2_POPUP_04;
        default: return QString();
        }
    };
    // 5.-6.
    S_PatientList_Disp();
    S_AfterSort(0);
    connect(g, &T_PatientGrid::afterSort, this, [this](int col) { S_AfterSort(col); });
    // 7.
    if (QWidget *menu = F_MainMenu_Get())
        menu->hide();
    raise();

    connect(Cmd_Requery, &QPushButton::clicked, this, [this] { Cmd_Requery_Click(); });
    connect(Cmd_Select, &QPushButton::clicked, this, [this] { Cmd_Select_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    // Tested here because Cmd_Select_Click answers a missing row with a message; a double click
    // without a current patient row stays silent.
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] {
        if (vfa_PatientList2->Row() >= T_PatientGrid::kFixedRows)
            Cmd_Select_Click();
    });
    // Comes after the first fill; it serves the Enter key on the grid only.
    g->installEventFilter(this);
}

// Needs all widgets to exist and must precede the first fill, as it also sets the marks.
void Frm_SelectPatient2::S_SelectPatient2Text_Set()
{
    setWindowTitle(L_F_SELECT_PATIENT_2_FRM_CAPTION_1);
    Lbl_Message1->setText(L_F_SELECT_PATIENT_2_LBL_MESSAGE_1);
    const QString legend2 = L_F_SELECT_PATIENT_2_LBL_MESSAGE_2_1 + F_KeikokuKikan_Get() + L_F_SELECT_PATIENT_2_LBL_MESSAGE_2_2;
    Lbl_Message2->setText(legend2);
    Cmd_Requery->setText(L_F_SELECT_PATIENT_2_CMD_REQUERY_1);
    Cmd_Select->setText(L_F_SELECT_PATIENT_2_CMD_SELECT_1);
    Cmd_Close->setText(L_F_SELECT_PATIENT_2_CMD_CLOSE_1);
    S_PatientListMarks_Set();
    // Polish shows both legends in one read-only text box, parted by an empty line, in place of
    // the two labels. Other languages hide the box, which would otherwise lie over the labels.
    if (G_Language == QLatin1String("Polish")) {
        Txt_Message->setPlainText(L_F_SELECT_PATIENT_2_LBL_MESSAGE_1 + QStringLiteral("\r\n\r\n") + legend2);
        // down to the frame's bottom edge, so that the three lines show whole in the UI font
        Txt_Message->setGeometry(F_TwipsRect(120, 255, 8055, 735));
        Txt_Message->raise();
        Txt_Message->show();
        Lbl_Message1->hide();
        Lbl_Message2->hide();
    } else {
        Txt_Message->hide();
    }
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        // Named one by one, because a widget that was given its own font does not follow the
        // window's.
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Message1, Lbl_Message2, Cmd_Requery, Cmd_Select,
                                                           Cmd_Close, vfa_PatientList2, Txt_Message})
            w->setFont(f);
        vfa_PatientList2->S_RowHeight_Set(230);
    } else {
        vfa_PatientList2->S_RowHeight_Set(0);
    }
}

// The order matters: the first pass creates the rows, and the second can only add figures to rows
// that exist. Painting is off throughout, so the half-filled list is not drawn.
void Frm_SelectPatient2::S_PatientList_Disp()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vfa_PatientList2->setUpdatesEnabled(false);
    PS_VfaGrid2_DataSet01_Disp();
    {
        // The block ends the life of this progress window before the second pass opens its own.
        ProgressTask progress(this);
        F_PatientList_Rebuild(&progress);
    }
    PS_VfaGrid2_DataSet02_Disp();
    // The names as long as the kana column can spare room for (the kana are half-width).
    vfa_PatientList2->setColumnWidth(2, F_Twips(columnTwips(2)));
    // Both widths go back to the design first. S_ColumnFit moves room from column 3 to column 2,
    // and without the reset each refill would start from the widths left by the last one.
    vfa_PatientList2->setColumnWidth(3, F_Twips(columnTwips(3)));
    vfa_PatientList2->S_ColumnFit(2, 3);
    vfa_PatientList2->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void Frm_SelectPatient2::Cmd_Requery_Click()
{
    // A full refill, with the filter as it stands now and the figures rebuilt.
    S_PatientList_Disp();
    raise();
    activateWindow();
}

void Frm_SelectPatient2::PS_VfaGrid2_DataSet01_Disp()
{
    T_PatientGrid *g = vfa_PatientList2;
    g->S_Patients_Clear();
    F_Reported_Run([&] {
        QVariantList values;
        // The filter's condition and `values` belong together: the values are bound to its
        // question marks in order. An empty condition drops the WHERE and lists all patients.
        const QString filter = F_PatientFilter_Get(&values);
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT P.PATIENT_ID, P.PATIENT_NM, P.NAME_KANA FROM INF_PATIENT P")
                                       + (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter)
                                       + QStringLiteral(" ORDER BY P.PATIENT_ID"),
                                   values);
        // The rows are read first and added at once: a row added one at a time costs the grid a
        // pass over all the rows before it.
        QVector<std::array<QString, 3>> patients;
        // A second filter, on ID and kana, is applied here to the rows that the SQL condition let
        // through, so the number of patients is known only after this loop.
        while (q.next()) {
            const QString id = F_Text_Get(q.value(0)), kana = F_Text_Get(q.value(2));
            if (F_PatientPrefix_Match(id, kana))
                patients.append({id, F_Text_Get(q.value(1)), kana});
        }
        q.finish();
        // With 3 patients the grid gets table rows 0 to 2, which the texts below address as 2 to
        // 4. Columns 0 and 4 to 10 stay unset until the second pass and read as empty texts.
        g->setRowCount(int(patients.size()));
        for (int i = 0; i < patients.size(); ++i) {
            const int r = i + T_PatientGrid::kFixedRows;
            g->S_Text_Set(r, 1, patients[i][0], Qt::AlignLeft);
            g->S_Text_Set(r, 2, patients[i][1], Qt::AlignLeft);
            g->S_Text_Set(r, 3, patients[i][2], Qt::AlignLeft);
        }
    }, T_DbWork::Read);
}

void Frm_SelectPatient2::PS_VfaGrid2_DataSet02_Disp()
{
    T_PatientGrid *g = vfa_PatientList2;
    F_Reported_Run([&] {
        struct Row {
            QString marks, low, high, measDay, doctorDay;
            QVariant hi, lo, ave;
        };
        // Keyed by patient ID; should an ID come twice, the later row replaces the earlier one.
        QHash<QString, Row> rows;
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID, KEIKOKU_MOJI, ABNOMAL_CNT_L, ABNOMAL_CNT_H, "
                                                  "GLUCOSE_HI, GLUCOSE_LOW, GLUCOSE_AVE, LAST_MEAS_DATE, "
                                                  "LAST_DOCTOR_DATE FROM WA_SELECT_PATIENT_LOCAL ORDER BY PATIENT_ID"));
        // The values follow the members of Row, texts first and numbers last; that is why columns
        // 7 and 8 of the query come before 4 to 6.
        while (q.next())
            rows.insert(F_Text_Get(q.value(0)),
                        {F_Text_Get(q.value(1)), F_Text_Get(q.value(2)), F_Text_Get(q.value(3)), F_Text_Get(q.value(7)),
                         F_Text_Get(q.value(8)), storedNumber(q.value(4)), storedNumber(q.value(5)),
                         storedNumber(q.value(6))});
        q.finish();
        // Leaves only the lambda; S_NoRow_Select at the end of the method still runs.
        if (rows.isEmpty())
            return;
        // With unit "1" the stored figures show as they are, the average with one decimal; any
        // other unit goes through the F_GluDisp functions.
        const bool mgdl = G_UNIT_FLG == QLatin1String("1");
        ProgressTask progress(L_F_PROGRESS_BAR_FRM_CAPTION_1, int(rows.size()), this);
        // Matched by ID: after a sort the grid's order is no longer the table's.
        for (int r = T_PatientGrid::kFixedRows; r < g->Rows(); ++r) {
            const auto it = rows.constFind(g->TextMatrix(r, 1));
            // A patient without a row in the work table keeps the ID, name and kana only.
            if (it != rows.cend()) {
                const Row &w = *it;
                g->S_Text_Set(r, 0, w.marks, Qt::AlignHCenter);
                // The low count belongs in column 7 and the high count in 6, in step with the
                // titles.
                g->S_Text_Set(r, 7, w.low, general(w.low));
                g->S_Text_Set(r, 6, w.high, general(w.high));
                const QString hi = mgdl ? F_Text_Get(w.hi) : F_GluDisp1_Get(w.hi);
                const QString lo = mgdl ? F_Text_Get(w.lo) : F_GluDisp1_Get(w.lo);
                const QString ave = mgdl ? F_Round_Format(w.ave, 1) : F_GluDisp2_Get(w.ave);
                // Aligned by the text as shown, after the unit and the separator have been
                // applied.
                g->S_Text_Set(r, 8, hi, general(hi));
                g->S_Text_Set(r, 9, lo, general(lo));
                g->S_Text_Set(r, 10, ave, general(ave));
                if (w.marks.contains(G_MarkLowGlu))
                    g->S_RowColor_Set(r, F_VbColor(kStarRow));
                g->S_Text_Set(r, 4, F_DayCell_Text(w.measDay), Qt::AlignHCenter);
                // The stored day makes the column sort by date; Cmd_Select_Click also needs it, as
                // the shown text is only the formatted form.
                g->S_SortKey_Set(r, 4, w.measDay);
                g->S_Text_Set(r, 5, F_DayCell_Text(w.doctorDay), Qt::AlignHCenter);
                g->S_SortKey_Set(r, 5, w.doctorDay);
            }
            progress.S_Step_Set(r - T_PatientGrid::kFixedRows + 1);
        }
        // Only starred patients stay when the filter asks for them.
        if (filterOn() && G_CONDITION_C_LOWGLU1 == 1) {
            // From the last row up: a removal shifts only the rows after it, and those have been
            // looked at already. Going down, removing row 3 would move row 4 into its place and
            // the loop would pass over it. Patients whose mark cell was not filled go as well.
            for (int r = g->Rows() - 1; r >= T_PatientGrid::kFixedRows; --r)
                if (!g->TextMatrix(r, 0).contains(G_MarkLowGlu))
                    g->removeRow(r - T_PatientGrid::kFixedRows);
        }
    }, T_DbWork::Read);
    // Runs after a failed read too, so the list does not come up with a patient already chosen.
    g->S_NoRow_Select();
}

// Rows have moved under the selection, so it is dropped and the mark set over the column that now
// decides the order.
void Frm_SelectPatient2::S_AfterSort(int col)
{
    vfa_PatientList2->S_SortMark_Set(col, L_F_SELECT_PATIENT_2_COL_SORT_1);
    vfa_PatientList2->S_NoRow_Select();
}

// The steps build on one another: row, stored patient, open day table, globals, lock question,
// records, and last the day table. The steps that can refuse on their own account, up to the
// closing of the open table, come before any global changes.
void Frm_SelectPatient2::Cmd_Select_Click()
{
    T_PatientGrid *g = vfa_PatientList2;
    const int row = g->Row();
    if (row < T_PatientGrid::kFixedRows) {
        F_MsgBox(L_F_SELECT_PATIENT_2_MESSAGE_01, vbOKOnly | vbExclamation);
        return;
    }
    // Copied now, before the row can be removed.
    const QString id = g->TextMatrix(row, 1), name = g->TextMatrix(row, 2);
    // Another PC may have deleted the patient since the list was filled: nothing opens for them,
    // and the list drops them.
    bool gone = false;
    if (!F_PatientStored_Check(id, &gone)) {
        // `gone` is true only for a deletion that was read from the database; a failed look-up
        // keeps the row. Row 2 of the window is table row 0.
        if (gone) {
            g->removeRow(row - T_PatientGrid::kFixedRows);
            g->S_NoRow_Select();
        }
        return;
    }
    m_strSelectRow = QString::number(row);
    // Gives the day as stored, from the item's UserRole data, not the formatted text. Where the
    // cell shows nothing, because there is no item or the stored text forms no date, the result is
    // empty.
    auto storedDay = [&](int col) {
        const QTableWidgetItem *it = g->item(row - T_PatientGrid::kFixedRows, col);
        return it && !it->text().isEmpty() ? it->data(Qt::UserRole).toString() : QString();
    };
    // Read into locals first: if the open day table is kept, the globals must still describe its
    // patient.
    const QString lastMeas = storedDay(4), lastDoctor = storedDay(5);
    // An open day table closes before another patient becomes current; kept (unsaved edits, or a
    // window of its own kept), its patient stays current and nothing is chosen.
    if (G_MenuWindowHooks().dayTableUnload && !G_MenuWindowHooks().dayTableUnload())
        return;
    G_LastMeasDate = lastMeas;
    G_LastDoctorDate = lastDoctor;
    // Must be set before F_PatientLock_Check, which takes the patient from G_PATIENT_ID and not
    // from an argument.
    G_PATIENT_ID = id;
    G_PATIENT_NM = name;
    QString holders;
    if (!F_PatientLock_Check(holders)) {
        // `holders` names the computers as "[PC1][PC2]", this one included if it has a lock. The
        // lock is advisory, so a yes goes on.
        const QString question = L_F_SELECT_PATIENT_2_MESSAGE_02 + QLatin1Char(' ') + holders + QLatin1Char(' ')
                                 + L_F_SELECT_PATIENT_2_MESSAGE_03 + QLatin1Char(' ') + L_F_SELECT_PATIENT_2_MESSAGE_04
                                 + QStringLiteral("\r\n\r\n") + L_F_SELECT_PATIENT_2_MESSAGE_05;
        if (F_MsgBox(question, vbYesNo | vbQuestion) != vbYes)
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A read that failed (its box shown) opens no table on records that were not read.
    const bool read = F_CurrentPatient_Open(G_PATIENT_ID);
    // Restored before the result is looked at, so a failed read does not leave the wait cursor
    // behind.
    QApplication::restoreOverrideCursor();
    if (read && G_MenuWindowHooks().dayTable)
        G_MenuWindowHooks().dayTable();
}

void Frm_SelectPatient2::Form_Activate()
{
    // An automatic choice is pending only while this ID is set; ordinary activations end here.
    if (G_AutoDispPatientId.isEmpty())
        return;
    T_PatientGrid *g = vfa_PatientList2;
    for (int r = T_PatientGrid::kFixedRows; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, 1) != G_AutoDispPatientId)
            continue;
        // A patient given on the command line is opened once: the ID is cleared before the choice,
        // whose boxes and windows may activate this window again. Otherwise the ID stays, and
        // closeEvent takes it as the sign to go on receiving.
        if (G_CmdLinePatientFlg)
            G_AutoDispPatientId.clear();
        g->S_Row_Select(r);
        Cmd_Select_Click();
        return;
    }
}

bool Frm_SelectPatient2::event(QEvent *e)
{
    // Must see deactivations as well as activations, since m_deactivatedByBox is carried from one
    // to the other.
    if (F_FormActivation(e, m_deactivatedByBox))
        Form_Activate();
    return QWidget::event(e);
}

bool Frm_SelectPatient2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vfa_PatientList2 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Shift, Ctrl and Alt rule the key out; the number pad's own modifier is not among them,
        // so its Enter chooses too. The key is then kept from the grid.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            Cmd_Select_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_SelectPatient2::closeEvent(QCloseEvent *e)
{
    e->accept();
    // every step runs whatever the one before did
    S_DialUp_Disconnect();
    // The counterpart of the switching off in the constructor, under the same condition.
    if (G_CommPort != 0 && G_MenuWindowHooks().commPort)
        G_MenuWindowHooks().commPort(true);
    // The patient chosen here does not stay current once the list is closed.
    G_PATIENT_ID.clear();
    m_strSelectRow.clear();
    S_MasterChanged_Save(m_masterAtLoad);
    if (QWidget *menu = F_MainMenu_Get())
        menu->show();
    // Still set when the list came up for an automatic choice that was not from the command line.
    // It is cleared before the hook runs, so that a new reception starts without the old ID;
    // receive mode "0" starts none.
    if (!G_AutoDispPatientId.isEmpty()) {
        G_AutoDispPatientId.clear();
        if (G_RECEIVE_MODE != QLatin1String("0") && G_MenuWindowHooks().dataReceive)
            G_MenuWindowHooks().dataReceive();
    }
    FormUnloadLater(this);
}
