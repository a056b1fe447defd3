/*
 * Lists the patients of INF_PATIENT and lets the user choose one, by typed ID, button, double
 * click or Enter, as the patient of the next meter reception. These ways meet in Cmd_Select_Click,
 * which refuses while a reception runs, checks that the patient is still stored, opens the records
 * and asks for a yes before it calls the commReception hook. The row and ID of the choice stay in
 * m_strSelectRow and m_strSelectId, from which Form_Activate selects and refreshes the row when
 * the window becomes active again. The main menu is hidden while the window is open, and
 * closeEvent brings it back.
 */
#include "patients/selectpatient1.h"
#include "frame/captions.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progress.h"
#include "frame/windowtable.h"
#include "meterlink/linkglobals.h"
#include "patients/patientlock.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {
// Twips for ID, name, kana, last date and last time; together 10425, which fits the grid's 10695.
const int kWidths[5] = {1500, 2205, 3000, 1860, 1860};

// An empty time gives an empty cell and does not reach the mask; "0930" shows as "09:30".
QString timeCell(const QString &stored) { return stored.isEmpty() ? QString() : F_Mask_Format(stored, QStringLiteral("@@:@@")); }

// Goes by the key code alone, so digits of the number pad count too, and modifiers are not looked
// at.
bool isDigitKey(const QKeyEvent *k)
{
    return k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9;
}

// The picker's columns of a patient as INF_PATIENT holds them now: name, kana, last meter date and
// time; empty when the file holds no such patient. Throws DbFailure.
QStringList storedColumns_Get(const QString &id)
{
    // At most one row is asked for; value(0) turns "no row" into an empty list instead of reading
    // past the end.
    const QVariantList row = F_StatementRows_Get(QStringLiteral("SELECT PATIENT_NM, NAME_KANA, LAST_METER_DATE, "
                                                                "LAST_METER_TIME FROM INF_PATIENT WHERE PATIENT_ID = ?"),
                                                 {id}, 1)
                                 .value(0);
    // A stored patient gives four texts even when the columns are blank, so an empty list can only
    // mean that there is no such patient.
    QStringList out;
    for (const QVariant &v : row)
        out << F_Text_Get(v);
    return out;
}

// Only Shift rules the key out; Enter with Ctrl or Alt still counts here, unlike in the other
// patient list.
bool isPlainEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier);
}
} // namespace

// Two sources, either of which is enough: an exchange state other than 0, or the review window
// reported by its hook. The hook may be unset and is tested before the call.
bool F_ReceptionRunning()
{
    const auto &reviewOpen = G_MenuWindowHooks().receptionReviewOpen;
    return G_MeterExchangeState != 0 || (reviewOpen && reviewOpen());
}

Frm_SelectPatient1::Frm_SelectPatient1()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(10935), F_Twips(7200));
    setFont(F_ListFont_Get());
    Lbl_Patient01 = F_Label_New(this, 120, 195, 700, 255);
    Txt_PatientID = new QLineEdit(this);
    Txt_PatientID->setGeometry(F_TwipsRect(840, 120, 2400, 375));
    // The same 15 characters that the lock row accepts for PATIENT_ID.
    Txt_PatientID->setMaxLength(15);
    Cmd_Select = F_Button_New(this, 7200, 90, 1680, 435);
    Cmd_Close = F_Button_New(this, 9000, 90, 1680, 435);
    vfa_PatientList1 = new T_PatientGrid(5, this);
    vfa_PatientList1->setGeometry(F_TwipsRect(120, 660, 10695, 6420));
    vfa_PatientList1->setFont(F_ListGridFont_Get());

    // 1. texts, centred
    S_PickerText_Set();
    // The window has its fixed size by now, so its own centre can be subtracted; on a 1920 by 1040
    // area a window of 700 by 480 lands near 610, 280.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // 2.-4. the title rows and the columns
    T_PatientGrid *g = vfa_PatientList1;
    g->S_Title_Set(0, G_Language == QLatin1String("Polish") ? L_F_EDIT_PATIENT_INF_LBL_PATIENT_01 : QStringLiteral(" ID"));
    g->S_Title_Set(1, L_F_SELECT_PATIENT_1_COL_01_1);
    g->S_Title_Set(2, L_F_SELECT_PATIENT_1_COL_02_1);
    g->S_Title_Set(3, L_F_SELECT_PATIENT_1_COL_03_1);
    g->S_Title_Set(4, L_F_SELECT_PATIENT_1_COL_04_1);
    const bool japanese = G_Language == QLatin1String("Japanese");
    // The 1000 twips only change places: outside Japanese the name gets 3205 and the kana 2000,
    // still 5205 together.
    for (int c = 0; c < 5; ++c)
        g->setColumnWidth(c, F_Twips(kWidths[c] + (japanese ? 0 : c == 1 ? 1000 : c == 2 ? -1000 : 0)));
    // 5.-6. the patients, in ID order under the sort mark of the ID column
    S_VfaGrid1_DataSet_Disp();
    // The query has already put the rows in ID order, so only the mark is set and nothing is
    // sorted. Called directly, as afterSort is connected on the next line.
    S_AfterSort(0);
    connect(g, &T_PatientGrid::afterSort, this, [this](int col) { S_AfterSort(col); });
    // 7.
    if (QWidget *menu = F_MainMenu_Get())
        menu->hide();

    connect(Cmd_Select, &QPushButton::clicked, this, [this] { Cmd_Select_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    // The signal counts table rows from 0, without the title rows: table row 0 is row 2 here. The
    // ID goes through the ID field because Cmd_Select_Click prefers that text to the current row;
    // an ID left there earlier would otherwise win over the row clicked.
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const int r = row + T_PatientGrid::kFixedRows;
        Txt_PatientID->setText(vfa_PatientList1->TextMatrix(r, 0));
        Cmd_Select_Click();
    });
    // Key presses go to the widget with the focus, so the filter sits on the children; a digit
    // pressed on the list or a button can then reach the ID field.
    for (QObject *o : std::initializer_list<QObject *>{Txt_PatientID, Cmd_Select, Cmd_Close, g})
        o->installEventFilter(this);
}

// Needs the widgets to exist. Japanese keeps the design fonts given in the constructor; other
// languages replace them.
void Frm_SelectPatient1::S_PickerText_Set()
{
    setWindowTitle(L_F_SELECT_PATIENT_1_FRM_CAPTION_1);
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Cmd_Select->setText(L_F_SELECT_PATIENT_1_CMD_SELECT_1);
    Cmd_Close->setText(L_F_SELECT_PATIENT_1_CMD_CLOSE_1);
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        // Set on the children too: a widget with a font of its own, such as the grid, does not
        // take over the window's.
        for (QWidget *w : std::initializer_list<QWidget *>{this, Cmd_Select, Cmd_Close, Lbl_Patient01, Txt_PatientID,
                                                           vfa_PatientList1})
            w->setFont(f);
        vfa_PatientList1->S_RowHeight_Set(230);
    } else {
        vfa_PatientList1->S_RowHeight_Set(0);
    }
}

// Shared by the full fill, a row added for a typed ID and the refresh on activation, so that all
// three show a patient alike. `row` counts the title rows, and `date` and `time` are the stored
// texts.
void Frm_SelectPatient1::S_Row_Fill(int row, const QString &id, const QString &name, const QString &kana,
                                    const QString &date, const QString &time)
{
    T_PatientGrid *g = vfa_PatientList1;
    g->S_Text_Set(row, 0, id, Qt::AlignLeft);
    g->S_Text_Set(row, 1, name, Qt::AlignLeft);
    g->S_Text_Set(row, 2, kana, Qt::AlignLeft);
    g->S_Text_Set(row, 3, F_DayCell_Text(date), Qt::AlignHCenter);
    // The shown date follows the input format and need not sort by time; the stored "yyyymmdd"
    // does.
    g->S_SortKey_Set(row, 3, date);
    g->S_Text_Set(row, 4, timeCell(time), Qt::AlignHCenter);
}

// The list is emptied before the read, so a failed read leaves it empty. Cursor and painting are
// restored after F_Reported_Run, which reports a failure by its result, so they come back in that
// case too.
void Frm_SelectPatient1::S_VfaGrid1_DataSet_Disp()
{
    T_PatientGrid *g = vfa_PatientList1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g->setUpdatesEnabled(false);
    g->S_Patients_Clear();
    F_Reported_Run([&] {
        struct Row {
            QString id, name, kana, date, time;
        };
        // Collected first, because the progress bar and the grid both need the number of rows
        // before the first one is filled.
        QList<Row> rows;
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID, PATIENT_NM, NAME_KANA, LAST_METER_DATE, "
                                                  "LAST_METER_TIME FROM INF_PATIENT ORDER BY PATIENT_ID"));
        while (q.next())
            rows.append({F_Text_Get(q.value(0)), F_Text_Get(q.value(1)), F_Text_Get(q.value(2)), F_Text_Get(q.value(3)),
                         F_Text_Get(q.value(4))});
        // Ends the statement before the slower work on the grid, so that no read stays open
        // meanwhile.
        q.finish();
        ProgressTask progress(L_F_PROGRESS_BAR_FRM_CAPTION_1, int(rows.size()), this);
        g->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            progress.S_Step_Set(i);
            const Row &r = rows[i];
            S_Row_Fill(i + T_PatientGrid::kFixedRows, r.id, r.name, r.kana, r.date, r.time);
        }
        // The loop stops one short: with 3 patients it reports 0, 1 and 2, and this call brings
        // the bar to 3.
        progress.S_Step_Set(int(rows.size()));
    }, T_DbWork::Read);
    g->S_NoRow_Select();
    g->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// A sort moves the rows, so the selection is dropped and the user has to point at a patient again.
void Frm_SelectPatient1::S_AfterSort(int col)
{
    vfa_PatientList1->S_SortMark_Set(col, L_F_SELECT_PATIENT_1_COL_SORT_1);
    vfa_PatientList1->S_NoRow_Select();
}

// The search starts below the title rows, which leaves 0 free to mean "not found".
int Frm_SelectPatient1::F_PatientRow_Find(const QString &id) const
{
    for (int r = T_PatientGrid::kFixedRows; r < vfa_PatientList1->Rows(); ++r)
        if (vfa_PatientList1->TextMatrix(r, 0) == id)
            return r;
    return 0;
}

// The grid is searched first; the database is asked only about an ID that is not in the list.
int Frm_SelectPatient1::F_TypedRow_Get(const QString &id)
{
    if (const int r = F_PatientRow_Find(id))
        return r;
    QStringList stored;
    if (!F_Reported_Run([&] { stored = storedColumns_Get(id); }, T_DbWork::Read))
        return 0;
    if (stored.isEmpty()) {
        F_MsgBox(L_F_SELECT_PATIENT_1_MESSAGE_02, vbOKOnly | vbExclamation);
        return 0;
    }
    // The new row goes to the end whatever the present sort, and its number is what the callers
    // select.
    const int r = vfa_PatientList1->F_Row_Add();
    S_Row_Fill(r, id, stored.value(0), stored.value(1), stored.value(2), stored.value(3));
    return r;
}

void Frm_SelectPatient1::Cmd_Select_Click()
{
    T_PatientGrid *g = vfa_PatientList1;
    // Blanks around the ID are dropped, so " 12 " finds "12"; a field holding nothing but blanks
    // counts as empty and the current row is taken.
    const QString typed = Txt_PatientID->text().trimmed();
    if (!typed.isEmpty()) {
        const int r = F_TypedRow_Get(typed);
        if (r == 0) {
            Txt_PatientID->setFocus();
            return;
        }
        g->S_Row_Select(r);
    }
    const int row = g->Row();
    // Row() gives 0 when no patient row is current; nothing is chosen then, and without a message.
    if (row < T_PatientGrid::kFixedRows)
        return;
    // A reception under way keeps the patient it was started for: its readings must not be
    // filed under the patient chosen now.
    if (F_ReceptionRunning()) {
        QApplication::beep();
        return;
    }
    // Another PC may have deleted the patient since the list was filled: no reception starts for
    // them (the records read would be empty), and the list drops them.
    const QString id = g->TextMatrix(row, 0);
    bool gone = false;
    if (!F_PatientStored_Check(id, &gone)) {
        // Only a patient known to be deleted leaves the list; after a failed look-up the row
        // stays. removeRow counts without the title rows, so row 2 is removed as 0.
        if (gone) {
            G_PATIENT_ID.clear();
            g->removeRow(row - T_PatientGrid::kFixedRows);
            g->S_NoRow_Select();
        }
        return;
    }
    // Kept before the question, so that the row is found again on the next activation whether the
    // answer is yes or no.
    m_strSelectRow = QString::number(row);
    m_strSelectId = id;
    // A read that failed (its box shown) starts no reception on records that were not read.
    if (!F_CurrentPatient_Open(m_strSelectId))
        return;
    // Built after the open, because it names the patient from G_PATIENT_ID and G_PATIENT_NM.
    const QString question = F_CaptionValue_Join(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01, G_PATIENT_ID) + F_ListSep_Get()
                             + F_CaptionValue_Join(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02, G_PATIENT_NM) + QLatin1Char(' ')
                             + L_F_SELECT_PATIENT_1_MESSAGE_01;
    if (F_MsgBox(question, vbYesNo | vbQuestion) == vbYes) {
        if (G_MenuWindowHooks().commReception)
            G_MenuWindowHooks().commReception();
        // The menu stays disabled until closeEvent enables it again.
        if (QWidget *menu = F_MainMenu_Get())
            menu->setEnabled(false);
    } else {
        // After a no, no patient stays current.
        G_PATIENT_ID.clear();
    }
}

void Frm_SelectPatient1::Form_Activate()
{
    bool ok = false;
    // The text is empty until the first choice, and toInt then sets `ok` to false. The number only
    // tells whether a choice was made that still lies within the list: with 10 patients, 2 to 11
    // pass.
    const int remembered = m_strSelectRow.toInt(&ok);
    if (!ok || remembered < T_PatientGrid::kFixedRows || remembered >= vfa_PatientList1->Rows())
        return;
    // The chosen patient's row, wherever a sort has put it since, with the last reception as
    // stored now.
    const int row = F_PatientRow_Find(m_strSelectId);
    if (row == 0)
        return;
    vfa_PatientList1->S_Row_Select(row);
    F_Reported_Run([&] {
        const QStringList stored = storedColumns_Get(m_strSelectId);
        // A patient deleted meanwhile leaves the row as it was; the next choice finds that out and
        // removes it.
        if (!stored.isEmpty())
            S_Row_Fill(row, m_strSelectId, stored.value(0), stored.value(1), stored.value(2), stored.value(3));
    }, T_DbWork::Read);
}

bool Frm_SelectPatient1::event(QEvent *e)
{
    // Sees all events of the window, deactivations included, since m_deactivatedByBox has to be
    // kept up to date between activations.
    if (F_FormActivation(e, m_deactivatedByBox))
        Form_Activate();
    return QWidget::event(e);
}

bool Frm_SelectPatient1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    // The ID field comes first: the digit rule further down would replace the whole ID at each
    // digit typed into it. Only plain Enter is taken here; other keys go on to the field.
    if (watched == Txt_PatientID) {
        if (isPlainEnter(k) && !Txt_PatientID->text().isEmpty()) {
            // as typed: blanks around the ID are not forgiven here
            const int r = F_TypedRow_Get(Txt_PatientID->text());
            if (r == 0) {
                Txt_PatientID->setFocus();
            } else {
                vfa_PatientList1->S_Row_Select(r);
                Cmd_Select_Click();
            }
            return true;
        }
        return false;
    }
    if (isDigitKey(k)) {
        // a digit starts a new ID in the ID field
        Txt_PatientID->setText(k->text().isEmpty() ? QString(QChar(k->key())) : k->text());
        // With the focus in the field and the caret at the end, the next digit is appended by the
        // field itself: 7 and then 3 give "73".
        Txt_PatientID->setFocus();
        Txt_PatientID->setCursorPosition(Txt_PatientID->text().size());
        return true;
    }
    if (watched == vfa_PatientList1 && isPlainEnter(k)) {
        Cmd_Select_Click();
        return true;
    }
    return false;
}

void Frm_SelectPatient1::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Undoes both the hiding in the constructor and the disabling after a confirmed choice.
    if (QWidget *menu = F_MainMenu_Get()) {
        menu->show();
        menu->setEnabled(true);
    }
    if (G_MenuWindowHooks().commMinimize)
        G_MenuWindowHooks().commMinimize();
    FormUnloadLater(this);
}
