/*
 * Runs the window that keeps a patient's self-defined measurement items, one item to a tab, with a
 * grid of dated values, the item's settings and a graph. Values go from the store into
 * m_typOtherInfo, from there into the grid and the graph, and edits stay in the grid until a save
 * hands the rows to the store and reads them back. A tab is therefore read, displayed and drawn in
 * that order, since the later steps use what the read left. An item that is not yet defined takes
 * no values, so its settings have to be saved first. Separate flags for values and settings mark
 * unsaved changes in each tab; they drive the blinking save buttons and the question on closing.
 */
#include "otherdata/otherdata.h"
#include "platform/textcut.h"
#include "otherdata/patientheader.h"
#include "frame/canvaswidget.h"
#include "frame/globals.h"
#include "frame/grid.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "graphs/graphcommon.h"
#include "platform/clock.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "reports/printpreview.h"
#include "uitexts/uitexts_gen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Place and size of the normal graph on the tab page, in twips. kCanvasH is also the mark by which
// DrawGraph_Jikei_DblClick tells the normal size from the enlarged one.
const int kCanvasL = 4980, kCanvasT = 2400, kCanvasW = 9000, kCanvasH = 4500;
const int kBigW = 11520, kBigH = 5760;

bool japanese() { return G_Language == QLatin1String("Japanese"); }

QString dayText(const QDate &d) { return F_StoredDay_Text(d); }

// What a value-grid cell takes, for the message of a refused entry: a date from 1900/01/01 to
// today in the display format (after the future-date message when that was the reason), or a
// number of at most 20 characters.
QString F_OtherCellRule_Get(int col, bool future)
{
    // Column 2 is cut to length rather than refused, so the column meant here is the number
    // column.
    if (col != 0)
        return L_C_MDL_MESSAGE_ENTRY_NUMBER_LENGTH.arg(20);
    // The message gets the earliest day allowed as a written example, and the input pattern with
    // its slashes exchanged for G_DateSep.
    const QString rule = L_C_MDL_MESSAGE_ENTRY_DATE_RANGE.arg(F_Date_Format(QDate(1900, 1, 1), L_S_DATE_FORMAT_IMPUTMAN_01),
                                                             QString(L_S_DATE_FORMAT_IMPUTMAN_01).replace(QLatin1Char('/'), G_DateSep));
    return future ? L_F_SMBG_DATA_DISP_D_MESSAGE_04 + QLatin1Char('\n') + rule : rule;
}

} // namespace

// Judges a text typed into a grid column and returns false to refuse it. On success out holds the
// text the cell is to take, which may differ from what was typed; on refusal it still holds the
// typed text. The future flag is optional, and callers that do not need the reason leave it null.
bool F_OtherCell_Check(int col, const QString &typed, QString &out, bool *future)
{
    if (future)
        *future = false;
    out = typed;
    // An emptied cell passes in any column. What a row without a date means is decided later, in
    // Cmd_Save_Click.
    if (typed.isEmpty())
        return true;
    switch (col) {
    case 0: {
        QString t = typed;
        // Only the part before the first bracket is read as a date, so "2024/05/01 (Wed)" is
        // parsed as "2024/05/01". Without a bracket the whole text is used.
        const int bracket = t.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            t = t.left(bracket);
        const QDate d = F_OtherRowDate_Get(t.trimmed());
        if (!d.isValid() || d < QDate(1900, 1, 1))
            return false;
        // Today itself is accepted. An unreadable date or one before 1900 was refused above with
        // the flag still false, so the caller can tell the two refusals apart.
        if (d > F_Today()) {
            if (future)
                *future = true;
            return false;
        }
        // The cell takes the day in the input format, however it was typed.
        out = F_Date_Format(d, L_S_DATE_FORMAT_IMPUTMAN_01);
        return true;
    }
    case 1:
        // The value is stored as typed; its column holds 20 characters.
        return F_IsNumeric(typed) && typed.size() <= 20;
    case 2:
        // A remark over the limit of 50 is shortened, which a number could not be without changing
        // its value.
        out = F_Text_Cut(typed, 50);
        return true;
    default:
        return false;
    }
}

// Returns the message of the first check that fails, or an empty text when the settings are good.
// The number in box names the box at fault: 0 name, 1 unit, 2 Y minimum, 3 Y maximum, and -1 for
// none. Cmd_InfoSave_Click uses it as an index into its own list of boxes, so the two orders must
// stay the same.
QString F_OtherSettings_Check(const T_OtherSettings &s, int &box)
{
    // The order of the entries decides which message wins: empty boxes, then texts that are not
    // numbers, then the range. All conditions are worked out while the table is built, before the
    // loop looks at the first, so the last entry has to test for numbers itself before it
    // compares. A minimum and a maximum of 10 both pass the number checks and fail the last one,
    // which sets box to 3.
    const struct {
        bool failed;
        int box;
        const QString &message;
    } checks[] = {
        {s.Name.isEmpty(), 0, L_F_OTHER_DATA_MESSAGE_07},
        {s.Unit.isEmpty(), 1, L_F_OTHER_DATA_MESSAGE_08},
        {s.YMin.isEmpty(), 2, L_F_OTHER_DATA_MESSAGE_09},
        {s.YMax.isEmpty(), 3, L_F_OTHER_DATA_MESSAGE_10},
        {!F_IsNumeric(s.YMin), 2, L_F_OTHER_DATA_MESSAGE_11},
        {!F_IsNumeric(s.YMax), 3, L_F_OTHER_DATA_MESSAGE_11},
        {!(F_IsNumeric(s.YMin) && F_IsNumeric(s.YMax) && F_Num_Get(s.YMax) > F_Num_Get(s.YMin)), 3,
         L_F_OTHER_DATA_MESSAGE_11},
    };
    for (const auto &c : checks) {
        if (c.failed) {
            box = c.box;
            return c.message;
        }
    }
    box = -1;
    return QString();
}

QString F_OtherInitialize_Question(int index, const QString &name)
{
    // Items are counted from 0 in the code and from 1 on the screen, so index 2 is shown as "[3]".
    const QString number = QStringLiteral("[") + QString::number(index + 1) + QStringLiteral("]");
    const QString rest = QStringLiteral("\r\n\r\n") + L_F_OTHER_DATA_MESSAGE_15 + QStringLiteral(" ") + L_F_OTHER_DATA_MESSAGE_16;
    if (G_Language == QLatin1String("Japanese"))
        return L_F_OTHER_DATA_MESSAGE_13 + number + L_F_OTHER_DATA_MESSAGE_14 + QStringLiteral("( ") + name +
               QStringLiteral(" )") + rest;
    // Words of other languages stand apart: "Item number [3] will be reset completely. (A1c)".
    return L_F_OTHER_DATA_MESSAGE_13 + QLatin1Char(' ') + number + QLatin1Char(' ') + L_F_OTHER_DATA_MESSAGE_14 +
           QStringLiteral(" (") + name + QLatin1Char(')') + rest;
}

Frm_OtherData::Frm_OtherData()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    setFixedSize(F_Twips(14160), F_Twips(8385));
    S_BackColor_Set(this, Qt::white);
    Lbl_Patient01 = new QLabel(this);
    Lbl_Patient01->move(F_Twips(150), F_Twips(180));
    Lbl_PatientID = F_Label_New(this, 525, 165, 1700, 240);
    Lbl_Patient02 = new QLabel(this);
    Lbl_Patient02->move(F_Twips(2265), F_Twips(165));
    Lbl_PatientNM = F_Label_New(this, 3030, 165, 6000, 240);
    // This box lies over nearly the same place as Lbl_PatientNM. S_OtherDataText_Set hides it for
    // Japanese and otherwise hands both to S_PatientNameLayout_Set.
    Txt_PatientNM = new QLineEdit(this);
    Txt_PatientNM->setReadOnly(true);
    Txt_PatientNM->setFrame(false);
    Txt_PatientNM->setGeometry(F_TwipsRect(3000, 0, 3960, 240));
    Cmd_Close = F_Button_New(this, 12300, 60, 1800, 375);
    S_BackColor_Set(Cmd_Close, F_VbColor(OtherButton));
    connect(Cmd_Close, &QPushButton::clicked, this, &Frm_OtherData::Cmd_Close_Click);
    SSTab_OtherData = new QTabWidget(this);
    SSTab_OtherData->setGeometry(F_TwipsRect(0, 615, 14115, 7755));
    // Tabs keep their width without a caption, as the ten tabs of the design do.
    SSTab_OtherData->tabBar()->setExpanding(false);
    SSTab_OtherData->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(F_Twips(1240)));
    for (int i = 0; i < kOtherItems; ++i)
        S_Tab_Build(i);
    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &Frm_OtherData::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Frm_OtherData::Timer2_Timer);
    // Comes last because it fills the widgets of the tabs and starts both timers, which must exist
    // by then. The result is not used here; m_opened keeps it.
    Form_Load();
}

Frm_OtherData::~Frm_OtherData() = default;

// Builds the page of tab i and connects its widgets to handlers that are told the tab number. Most
// captions stay empty until S_OtherDataText_Set fills them. The tab widget takes ownership of the
// page in addTab, and the page owns what is placed on it, so nothing here is deleted by hand.
void Frm_OtherData::S_Tab_Build(int i)
{
    auto *page = new QWidget;
    S_BackColor_Set(page, Qt::white);
    SSTab_OtherData->addTab(page, QString());
    auto button = [&](QWidget *parent, int l, int t) {
        QPushButton *b = F_Button_New(parent, l, t, 1800, 375);
        S_BackColor_Set(b, F_VbColor(OtherButton));
        return b;
    };
    auto label = [&](QWidget *parent, int l, int t) {
        auto *x = new QLabel(parent);
        x->move(F_Twips(l), F_Twips(t));
        return x;
    };
    VsFGrid01[i] = new T_Grid(page);
    VsFGrid01[i]->setGeometry(F_TwipsRect(0, 0, 4980, 7365));
    Lbl_Period[i] = label(page, 5040, 120);
    ImDate_SDate[i] = new T_DateInput(page);
    ImDate_SDate[i]->setGeometry(F_TwipsRect(6015, 75, 1410, 300));
    Lbl_Kikan[i] = label(page, 7440, 120);
    Lbl_Kikan[i]->setText(QStringLiteral("～"));
    ImDate_EDate[i] = new T_DateInput(page);
    ImDate_EDate[i]->setGeometry(F_TwipsRect(7680, 75, 1410, 300));
    Cmd_Requery[i] = button(page, 9090, 30);
    Lbl_Nnn1[i] = label(page, 5040, 855);
    Lbl_Nnn2[i] = F_Label_New(page, 6420, 855, 900, 240);
    Cmd_DataAdd[i] = button(page, 4980, 1215);
    Cmd_DataDel[i] = button(page, 4980, 1605);
    Cmd_Save[i] = button(page, 4980, 1995);
    DrawGraph_Jikei[i] = new T_DrawGraph(page);
    DrawGraph_Jikei[i]->S_Twips_Place(kCanvasL, kCanvasT, kCanvasW, kCanvasH);
    Cmd_Initialize[i] = button(page, 4980, 6930);
    Cmd_Print[i] = button(page, 12150, 6930);
    Frame_OtherCfg[i] = new QGroupBox(page);
    Frame_OtherCfg[i]->setGeometry(F_TwipsRect(10920, 0, 3105, 2430));
    QGroupBox *f = Frame_OtherCfg[i];
    auto box = [&](int t, int w, bool right) {
        auto *e = new QLineEdit(f);
        e->setGeometry(F_TwipsRect(1230, t, w, 285));
        // The boxes themselves hold name, unit and axis limits to 10 characters, which is why
        // F_OtherSettings_Check has no test of length.
        e->setMaxLength(10);
        if (right)
            e->setAlignment(Qt::AlignRight);
        return e;
    };
    Lbl_OtherName[i] = label(f, 135, 150);
    Txt_OtherName[i] = box(105, 1755, false);
    Lbl_OtherScale[i] = label(f, 135, 510);
    Txt_OtherScale[i] = box(465, 1020, false);
    Lbl_OtherMax[i] = label(f, 135, 855);
    Txt_Other_Y_Max[i] = box(825, 1020, true);
    Lbl_OtherMin[i] = label(f, 135, 1215);
    Txt_Other_Y_Min[i] = box(1185, 1020, true);
    Chk_AveLine[i] = new QCheckBox(f);
    Chk_AveLine[i]->setGeometry(F_TwipsRect(150, 1575, 1350, 375));
    Chk_TrdLine[i] = new QCheckBox(f);
    Chk_TrdLine[i]->setGeometry(F_TwipsRect(1590, 1575, 1350, 375));
    Cmd_InfoSave[i] = button(f, 1245, 1995);
    // These record which of the two colours each save button shows, so that the timers know which
    // one comes next.
    m_saveColor[i] = m_infoColor[i] = OtherButton;

    // The tab number is captured by value, because the handlers run long after this call has
    // returned.
    connect(Cmd_Requery[i], &QPushButton::clicked, this, [this, i] { Cmd_Requery_Click(i); });
    connect(Cmd_DataAdd[i], &QPushButton::clicked, this, [this, i] { Cmd_DataAdd_Click(i); });
    connect(Cmd_DataDel[i], &QPushButton::clicked, this, [this, i] { Cmd_DataDel_Click(i); });
    connect(Cmd_Save[i], &QPushButton::clicked, this, [this, i] { Cmd_Save_Click(i); });
    connect(Cmd_InfoSave[i], &QPushButton::clicked, this, [this, i] { Cmd_InfoSave_Click(i); });
    connect(Cmd_Initialize[i], &QPushButton::clicked, this, [this, i] { Cmd_Initialize_Click(i); });
    connect(Cmd_Print[i], &QPushButton::clicked, this, [this, i] { Cmd_Print_Click(i); });
    // Both signals also fire when code changes a box, not just when the user does. Code that
    // refills the boxes with stored settings therefore clears the flag afterwards, as Form_Load
    // and Cmd_InfoSave_Click do.
    auto infoChanged = [this, i] { m_blnInfoChange[i] = true; };
    for (QLineEdit *e : {Txt_OtherName[i], Txt_OtherScale[i], Txt_Other_Y_Max[i], Txt_Other_Y_Min[i]})
        connect(e, &QLineEdit::textChanged, this, infoChanged);
    for (QCheckBox *c : {Chk_AveLine[i], Chk_TrdLine[i]})
        connect(c, &QCheckBox::stateChanged, this, infoChanged);
    connect(DrawGraph_Jikei[i], &T_DrawGraph::DblClick, this, [this, i] { DrawGraph_Jikei_DblClick(i); });
    connect(DrawGraph_Jikei[i], &T_DrawGraph::MouseMove, this,
            [this, i](int, int, double x, double y) { DrawGraph_Jikei_MouseMove(i, x, y); });
    S_GridEvents_Set(i);
}

// Hooks into the grid's editing: StartEdit decides whether a cell may be opened, ValidateEdit
// refuses or rewrites the typed text, and AfterEdit marks the tab as changed.
void Frm_OtherData::S_GridEvents_Set(int i)
{
    T_Grid *g = VsFGrid01[i];
    g->S_Editable_Set(true);
    g->StartEdit = [this, i](int, int col, bool &cancel) {
        // Only the date, value and remark columns (0 to 2) of a defined item can be edited.
        cancel = !m_typOtherInfo[i].F_Defined() || col < 0 || col > 2;
    };
    g->ValidateEdit = [this, i, g](int, int col, bool &cancel) {
        if (!m_typOtherInfo[i].F_Defined()) {
            cancel = true;
            return;
        }
        QString out;
        bool future = false;
        if (!F_OtherCell_Check(col, g->F_EditText_Get(), out, &future)) {
            g->S_EditRefusal_Set(F_OtherCellRule_Get(col, future));
            cancel = true;
            return;
        }
        // Puts the checked form in place of the typed one, such as a date in the input format or a
        // shortened remark.
        g->S_EditText_Set(out);
    };
    g->AfterEdit = [this, i, g](int row, int col) {
        S_DataChange_Set(i);
        // An edited date loses its weekday colour for the edited one until S_OtherData_Disp next
        // fills the grid.
        if (col == 0)
            g->S_CellBackColor_Set(row, 0, F_VbColor(OtherEdited));
    };
}

// Sets the captions in the current language and, for languages other than Japanese, the fonts,
// date formats and period sign as well. It has to run after the tabs are built.
void Frm_OtherData::S_OtherDataText_Set()
{
    setWindowTitle(L_F_OTHER_DATA_FRM_CAPTION_1);
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02);
    Cmd_Close->setText(L_F_OTHER_DATA_CMD_CLOSE_1);
    for (int i = 0; i < kOtherItems; ++i) {
        Lbl_Period[i]->setText(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1);
        Lbl_Nnn1[i]->setText(L_C_COMMON_VAL_NNN_1);
        Lbl_OtherName[i]->setText(L_F_OTHER_DATA_Lbl_OTHER_NAME_1);
        Lbl_OtherScale[i]->setText(L_F_OTHER_DATA_Lbl_OTHER_UNIT_1);
        Lbl_OtherMax[i]->setText(L_C_COMMON_VAL_MAX_1);
        Lbl_OtherMin[i]->setText(L_C_COMMON_VAL_MIN_1);
        Chk_AveLine[i]->setText(L_F_OTHER_DATA_Chk_AVERAGE_LINE_1);
        Chk_TrdLine[i]->setText(L_F_OTHER_DATA_Chk_TREND_LINE_1);
        Cmd_Requery[i]->setText(L_F_OTHER_DATA_CMD_REQUERY_1);
        Cmd_DataAdd[i]->setText(L_F_OTHER_DATA_Cmd_DATA_ADD_1);
        Cmd_DataDel[i]->setText(L_F_OTHER_DATA_Cmd_DATA_DELETE_1);
        Cmd_Save[i]->setText(L_F_OTHER_DATA_Cmd_DATA_SAVE_1);
        Cmd_Print[i]->setText(L_F_OTHER_DATA_CMD_PRINT_1);
        Cmd_Initialize[i]->setText(L_F_OTHER_DATA_Cmd_INITIALIZE_1);
        Cmd_InfoSave[i]->setText(L_F_OTHER_DATA_Cmd_INFO_SAVE_1);
    }
    // Caption labels take the width of their text; the value labels keep their designed width.
    auto fit = [this] {
        // The search reaches down into the tab pages. A new label that must keep a fixed width has
        // to be added to the exceptions here, or it shrinks to its text.
        for (QLabel *l : findChildren<QLabel *>())
            if (l != Lbl_PatientID && l != Lbl_PatientNM && std::find(Lbl_Nnn2.begin(), Lbl_Nnn2.end(), l) == Lbl_Nnn2.end())
                l->adjustSize();
    };
    // Sizes the captions in their present font. For Japanese this is final; otherwise the font
    // change below alters the text widths, and a second pass is needed.
    fit();
    // Japanese keeps the fonts, the date input formats and the period sign that the widgets were
    // built with.
    if (japanese()) {
        Txt_PatientNM->hide();
        return;
    }
    QList<QWidget *> fonts{this, Lbl_Patient01, Lbl_Patient02, Lbl_PatientID, Lbl_PatientNM, Cmd_Close};
    for (int i = 0; i < kOtherItems; ++i) {
        fonts << Lbl_Period[i] << Lbl_Nnn1[i] << Lbl_OtherName[i] << Lbl_OtherScale[i] << Lbl_OtherMax[i]
              << Lbl_OtherMin[i] << Chk_AveLine[i] << Chk_TrdLine[i] << Cmd_Requery[i] << Cmd_DataAdd[i]
              << Cmd_DataDel[i] << Cmd_Save[i] << Cmd_Print[i] << Cmd_Initialize[i] << Cmd_InfoSave[i]
              << ImDate_SDate[i] << ImDate_EDate[i] << VsFGrid01[i] << Lbl_Kikan[i];
        ImDate_SDate[i]->S_Format_Set(L_S_DATE_FORMAT_IMPUTMAN_01, L_S_DATE_FORMAT_CALENDAR_01,
                                      L_S_DATE_FORMAT_WEEK_TITLES_01);
        ImDate_EDate[i]->S_Format_Set(L_S_DATE_FORMAT_IMPUTMAN_01, L_S_DATE_FORMAT_CALENDAR_01,
                                      L_S_DATE_FORMAT_WEEK_TITLES_01);
        Lbl_Kikan[i]->setText(G_PERIOD_CHAR_1);
        DrawGraph_Jikei[i]->canvas.FontName = G_FONT_NAME_1;
    }
    for (QWidget *w : fonts)
        S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
    fit();
    S_PatientNameLayout_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM);
}

// Fills the window for the current patient and returns true when every tab was read. On a failed
// read it stops at that tab: earlier tabs are already filled, later ones are not, the timers stay
// off and m_opened stays false.
bool Frm_OtherData::Form_Load()
{
    m_opened = false;
    S_OtherDataText_Set();
    for (int i = 0; i < kOtherItems; ++i)
        S_DateRow_Fit({ImDate_SDate[i], Lbl_Kikan[i], ImDate_EDate[i], Cmd_Requery[i]},
                      Frame_OtherCfg[i]->x() - F_Twips(30));
    S_Form_Center(this);
    // Reads and saves use these copies rather than the globals, so the window stays with the
    // patient it was opened for.
    m_patientId = G_PATIENT_ID;
    m_patientNm = G_PATIENT_NM;
    S_PatientHeader_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM, m_patientId, m_patientNm);
    T_GraphWaitCursor hourglass;
    for (int i = 0; i < kOtherItems; ++i) {
        // The headings are set before the first read, so a tab whose read fails still shows an
        // empty table.
        S_OtherGrid_Init(i);
        // The first read that another PC's lock outlasts ends the load: one wait and one box,
        // not one for each read of every tab.
        if (!F_OtherInfo_Load(m_patientId, i, m_typOtherInfo[i]))
            return false;
        S_OtherInfo_Disp(i);
        if (!S_OtherData_Read(i, QString(), QString()))
            return false;
        S_OtherData_Disp(i);
        S_OtherGraph_Draw(i);
        // Filling the settings boxes raised their change handlers.
        m_blnDataChange[i] = false;
        m_blnInfoChange[i] = false;
    }
    Timer1->start(500);
    Timer2->start(500);
    m_opened = true;
    return true;
}

// Reads the values of tab i for a period into m_typOtherInfo and copies them to m_shown. The next
// save names m_shown as the rows to be replaced, so it has to match what the grid is filled from;
// each call is therefore followed by S_OtherData_Disp when the load goes on.
bool Frm_OtherData::S_OtherData_Read(int i, const QString &from, const QString &to)
{
    T_OtherInfo &item = m_typOtherInfo[i];
    // A failed read shows nothing rather than a part: the grid then replaces no stored value.
    const bool read = F_OtherData_Load(m_patientId, i, from, to, item);
    if (!read)
        item.Count = 0;
    // Values are counted from 1, so the copy skips element 0: with a Count of 3 it takes Values[1]
    // to Values[3]. A Count of 0 gives an empty list.
    m_shown[i] = item.Values.mid(1, int(item.Count));
    return read;
}

void Frm_OtherData::S_OtherGrid_Init(int i)
{
    T_Grid *g = VsFGrid01[i];
    g->S_Cols_Set(3);
    g->S_FixedRows_Set(2);
    // Two rows means headings only, so this also drops the data rows of an earlier fill. Data
    // starts at row 2.
    g->S_Rows_Set(2);
    g->S_ColWidth_Set(0, 1700);
    g->S_ColWidth_Set(1, 1000);
    g->S_ColWidth_Set(2, 1950);
    g->S_MergeRow_Set(0, true);
    g->S_MergeRow_Set(1, true);
    for (int c = 0; c < 3; ++c)
        g->S_MergeCol_Set(c, true);
    const QString titles[3] = {L_F_OTHER_DATA_COL_01_1, L_F_OTHER_DATA_COL_02_1, L_F_OTHER_DATA_COL_03_1};
    // Each title is written into both heading rows, so that merging can join the two equal cells
    // into one.
    for (int c = 0; c < 3; ++c) {
        g->S_Text_Set(0, c, titles[c]);
        g->S_Text_Set(1, c, titles[c]);
    }
    g->S_CellAlign_Set(0, 0, flexAlignCenter, 1, 2);
    g->S_Merge_Apply();
}

// Shows the settings held in memory, not those in the store. For an undefined item the tab caption
// and the boxes are emptied and both lines unticked.
void Frm_OtherData::S_OtherInfo_Disp(int i)
{
    const T_OtherInfo &t = m_typOtherInfo[i];
    const bool defined = t.F_Defined();
    SSTab_OtherData->setTabText(i, defined ? t.OtherName : QString());
    Txt_OtherName[i]->setText(defined ? t.OtherName : QString());
    Txt_OtherScale[i]->setText(defined ? t.OtherYScale : QString());
    Txt_Other_Y_Min[i]->setText(defined ? F_NumText_Get(t.OtherYMin) : QString());
    Txt_Other_Y_Max[i]->setText(defined ? F_NumText_Get(t.OtherYMax) : QString());
    Chk_AveLine[i]->setChecked(defined && F_Num_Get(t.OtherAveLine) == 1);
    Chk_TrdLine[i]->setChecked(defined && F_Num_Get(t.OtherTrdLine) == 1);
}

// Rebuilds the grid, the period and the count from m_typOtherInfo. Whatever the grid held before
// is discarded, so unsaved rows do not outlast this call.
void Frm_OtherData::S_OtherData_Disp(int i)
{
    S_OtherGrid_Init(i);
    const T_OtherInfo &t = m_typOtherInfo[i];
    T_Grid *g = VsFGrid01[i];
    // Without values the period is set to the twelve months up to today, and the count is left
    // blank rather than shown as 0.
    if (t.Count == 0) {
        ImDate_SDate[i]->S_Date_Set(F_Today().addMonths(-12));
        ImDate_EDate[i]->S_Date_Set(F_Today());
        m_strSDate[i] = dayText(ImDate_SDate[i]->F_Date_Get());
        m_strEDate[i] = dayText(ImDate_EDate[i]->F_Date_Get());
        Lbl_Nnn2[i]->setText(QString());
        return;
    }
    // The period shown is that of the values read, which can be narrower than the one asked for: a
    // request for January to December that finds values from March to May shows March to May.
    // Taking the first and last elements relies on the values being in date order.
    ImDate_SDate[i]->S_Date_Set(t.Values[1].MeasDate);
    ImDate_EDate[i]->S_Date_Set(t.Values[t.Count].MeasDate);
    m_strSDate[i] = dayText(t.Values[1].MeasDate);
    m_strEDate[i] = dayText(t.Values[t.Count].MeasDate);
    Lbl_Nnn2[i]->setText(QString::number(t.Count));
    // Stops repainting while the rows are filled. A return placed before the matching call at the
    // end would leave the grid frozen.
    g->setUpdatesEnabled(false);
    // Rows 0 and 1 are headings and values count from 1, so value n stands in row n + 1. Three
    // values need five rows, and the last stands in row 4.
    g->S_Rows_Set(int(t.Count) + 2);
    const QColor sat = F_VbColor(OtherSaturday), sun = F_VbColor(OtherSunday), other = F_VbColor(OtherWeekday);
    for (long n = 1; n <= t.Count; ++n) {
        const int row = int(n) + 1;
        const T_OtherValue &v = t.Values[n];
        const QString date = F_Date_Format(v.MeasDate, L_S_DATE_FORMAT_OTHER_DATA_TABLE_01);
        g->S_Text_Set(row, 0, date);
        g->S_Text_Set(row, 1, v.Value);
        g->S_Text_Set(row, 2, v.Remark);
        g->S_RowData_Set(row, true); // read from the store; an added row carries nothing
        // The colour goes by the day name found in the formatted date, not by the date itself. A
        // table format without the day name would give Saturdays and Sundays the ordinary weekday
        // colour.
        g->S_CellBackColor_Set(row, 0, date.contains(L_C_COMMON_13) ? sat : date.contains(L_C_COMMON_14) ? sun : other);
    }
    const int last = int(t.Count) + 1;
    g->S_CellBackColor_Set(2, 2, other, last, 2);
    if (!japanese())
        g->S_CellAlign_Set(2, 0, flexAlignLeft, last, 0);
    g->setUpdatesEnabled(true);
}

// Empties the tab after its item has been reset in the store, on the screen and in memory alike.
void Frm_OtherData::S_OtherInfo_Initialize_Disp(int i)
{
    S_GraphCanvas_Reset(DrawGraph_Jikei[i]->canvas);
    DrawGraph_Jikei[i]->update();
    // Without points the mouse handler finds no value to show over the cleared graph.
    m_points[i].clear();
    m_drawn[i] = T_SeriesDrawn();
    for (QLineEdit *e : {Txt_Other_Y_Max[i], Txt_Other_Y_Min[i], Txt_OtherName[i], Txt_OtherScale[i]})
        e->setText(QString());
    Chk_AveLine[i]->setChecked(false);
    Chk_TrdLine[i]->setChecked(false);
    Lbl_Nnn2[i]->setText(QString());
    SSTab_OtherData->setTabText(i, QString());
    m_typOtherInfo[i].OtherName.clear();
    m_typOtherInfo[i].Count = 0;
    // Forgets the rows read before the reset, so that a later save does not name them as rows to
    // replace.
    m_shown[i].clear();
    VsFGrid01[i]->S_Rows_Set(2);
}

// Draws the graph of tab i from the values and settings in memory. For an undefined item it
// returns at once and leaves the canvas as it is.
void Frm_OtherData::S_OtherGraph_Draw(int i)
{
    T_OtherInfo &t = m_typOtherInfo[i];
    if (!t.F_Defined())
        return;
    T_GraphWaitCursor hourglass;
    // A reference to the tab's own list, not a copy: the points stay after the draw, and
    // DrawGraph_Jikei_MouseMove searches them.
    QVector<T_SeriesPoint> &pts = m_points[i];
    pts.resize(int(t.Count));
    // Points count from 0 and values from 1, so Values[1] becomes pts[0].
    for (long n = 1; n <= t.Count; ++n)
        pts[int(n) - 1] = {t.Values[n].MeasDate, F_Num_Get(t.Values[n].Value)};
    T_SeriesGraph g;
    g.Name = t.OtherName;
    g.Unit = t.OtherYScale;
    g.YMin = t.OtherYMin;
    g.YMax = t.OtherYMax;
    g.AveLine = t.OtherAveLine == QLatin1String("1");
    g.TrdLine = t.OtherTrdLine == QLatin1String("1");
    m_drawn[i] = F_SeriesGraph_Draw(DrawGraph_Jikei[i]->canvas, g, pts);
    // Copies the positions that the points hold after the draw back to the values, with the same
    // shift of one.
    for (long n = 1; n <= t.Count; ++n) {
        t.Values[n].X = pts[int(n) - 1].X;
        t.Values[n].Y = pts[int(n) - 1].Y;
    }
    DrawGraph_Jikei[i]->update();
}

// Sets the colour together with the flag, so the change shows at once and not only at the next
// timer tick.
void Frm_OtherData::S_DataChange_Set(int i)
{
    m_blnDataChange[i] = true;
    S_SaveColor_Set(i, OtherChanged);
}

void Frm_OtherData::S_SaveColor_Set(int i, unsigned c)
{
    m_saveColor[i] = c;
    S_BackColor_Set(Cmd_Save[i], F_VbColor(c));
}

void Frm_OtherData::S_InfoColor_Set(int i, unsigned c)
{
    m_infoColor[i] = c;
    S_BackColor_Set(Cmd_InfoSave[i], F_VbColor(c));
}

void Frm_OtherData::Cmd_Close_Click() { close(); }

// Reads the tab again for the period in the two date boxes. A cell text that the grid refuses
// stops it before anything is read.
void Frm_OtherData::Cmd_Requery_Click(int i)
{
    if (!m_typOtherInfo[i].F_Defined() || !VsFGrid01[i]->F_Edit_Commit())
        return;
    const QDate from = ImDate_SDate[i]->F_Date_Get(), to = ImDate_EDate[i]->F_Date_Get();
    // Picks the box that gets the focus: an invalid start first, then an invalid end. When both
    // are valid but in the wrong order, it is the start.
    T_DateInput *wrong = !from.isValid() ? ImDate_SDate[i] : !to.isValid() ? ImDate_EDate[i]
                                                      : from > to            ? ImDate_SDate[i]
                                                                             : nullptr;
    if (wrong) {
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_03, vbExclamation);
        wrong->setFocus();
        return;
    }
    // An end after today is set back to today, but nothing is read; the user has to press the
    // button again.
    if (to > F_Today()) {
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_04, vbExclamation);
        ImDate_EDate[i]->S_Date_Set(F_Today());
        ImDate_EDate[i]->setFocus();
        return;
    }
    // The result needs no test. A failed read leaves Count at 0, and the two calls below then show
    // a table and a graph without values.
    S_OtherData_Read(i, dayText(from), dayText(to));
    S_OtherData_Disp(i);
    S_OtherGraph_Draw(i);
}

void Frm_OtherData::Cmd_DataAdd_Click(int i)
{
    if (!VsFGrid01[i]->F_Edit_Commit())
        return;
    // Values need a defined item, so the user is sent to the name, the first box that
    // F_OtherSettings_Check looks at.
    if (!m_typOtherInfo[i].F_Defined()) {
        F_MsgBox(L_F_OTHER_DATA_MESSAGE_04, vbExclamation);
        Txt_OtherName[i]->setFocus();
        return;
    }
    VsFGrid01[i]->F_Row_Add();
    S_DataChange_Set(i);
}

// Takes the row out of the grid only. The store follows at the next save, when the row is missing
// from the new rows while m_shown still lists it.
void Frm_OtherData::Cmd_DataDel_Click(int i)
{
    T_Grid *g = VsFGrid01[i];
    if (!g->F_Edit_Commit())
        return;
    const int row = g->F_Row_Get();
    // Rows 0 and 1 are headings and cannot be deleted; a negative row, when no cell is current, is
    // stopped by the same test.
    if (!m_typOtherInfo[i].F_Defined() || row < 2 || row >= g->rowCount())
        return;
    // Ten characters are the length of a date such as 2024/05/01, without a day name after it. A
    // row without a valid date is removed unasked; for others the question has No as its default.
    const QString date = g->F_Text_Get(row, 0).left(10);
    if (F_OtherRowDate_Get(date).isValid() &&
        F_MsgBox(date + L_F_OTHER_DATA_MESSAGE_05, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    g->removeRow(row);
    S_DataChange_Set(i);
}

// Collects the grid rows, checks them, and has the store replace the rows in m_shown with them.
// Nothing is written unless the whole grid passes the check.
void Frm_OtherData::Cmd_Save_Click(int i)
{
    T_Grid *g = VsFGrid01[i];
    // A text still being typed in a cell is part of what is saved.
    if (!m_typOtherInfo[i].F_Defined() || !g->F_Edit_Commit())
        return;
    if (g->rowCount() <= 2) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return;
    }
    QVector<T_OtherRow> rows;
    rows.reserve(g->rowCount() - 2);
    for (int r = 2; r < g->rowCount(); ++r) {
        rows.push_back({g->F_Text_Get(r, 0), g->F_Text_Get(r, 1), g->F_Text_Get(r, 2)});
        // The store passes over a row without a date. For a stored row whose date was emptied that
        // removes its value, as meant; a value typed into an added row would be lost unseen.
        if (!rows.last().Value.isEmpty() && !F_OtherRowDate_Get(rows.last().Date).isValid() &&
            !g->F_RowData_Get(r).toBool()) {
            F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_03, vbExclamation);
            g->setCurrentCell(r, 0);
            g->setFocus();
            return;
        }
    }
    T_GraphWaitCursor hourglass;
    // The save replaces what the grid was filled from; a failed save keeps the edits and the mark.
    if (!F_OtherData_Replace(m_patientId, i, m_shown[i], rows))
        return;
    // Reading back brings m_shown into line with the store and marks the rows just added as stored
    // ones, on which the check above depends at the next save.
    S_OtherData_Read(i, QString(), QString());
    S_OtherData_Disp(i);
    S_OtherGraph_Draw(i);
    F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_06, vbInformation);
    // Once the flag is clear Timer1 leaves the button alone, so its plain colour has to be put
    // back here; the last tick may have left it in the other one.
    m_blnDataChange[i] = false;
    S_SaveColor_Set(i, OtherButton);
}

void Frm_OtherData::Cmd_InfoSave_Click(int i)
{
    T_OtherSettings s;
    s.Name = Txt_OtherName[i]->text();
    s.Unit = Txt_OtherScale[i]->text();
    s.YMin = Txt_Other_Y_Min[i]->text();
    s.YMax = Txt_Other_Y_Max[i]->text();
    s.AveLine = Chk_AveLine[i]->isChecked();
    s.TrdLine = Chk_TrdLine[i]->isChecked();
    int box = -1;
    const QString message = F_OtherSettings_Check(s, box);
    if (!message.isEmpty()) {
        QLineEdit *boxes[4] = {Txt_OtherName[i], Txt_OtherScale[i], Txt_Other_Y_Min[i], Txt_Other_Y_Max[i]};
        // The focus is moved before the message appears, so the user is in the box at fault when
        // it closes.
        boxes[box]->setFocus();
        F_MsgBox(message, vbExclamation);
        return;
    }
    T_GraphWaitCursor hourglass;
    // A failed save keeps the item as it was stored and the settings boxes as they were typed.
    if (!F_OtherInfo_Save(m_patientId, i, s, m_typOtherInfo[i]))
        return;
    // Only the settings are shown again; the grid and its unsaved edits stay. The graph is redrawn
    // because its name, unit, axis limits and lines come from the settings.
    S_OtherInfo_Disp(i);
    S_OtherGraph_Draw(i);
    F_MsgBox(L_F_OTHER_DATA_MESSAGE_12, vbInformation);
    m_blnInfoChange[i] = false;
    S_InfoColor_Set(i, OtherButton);
}

// Resets the whole item after a question whose default is No. The tab is emptied only when the
// store has done its part, so a failure leaves the screen as it was.
void Frm_OtherData::Cmd_Initialize_Click(int i)
{
    if (!m_typOtherInfo[i].F_Defined())
        return;
    if (F_MsgBox(F_OtherInitialize_Question(i, m_typOtherInfo[i].OtherName), vbYesNo | vbQuestion | vbDefaultButton2) !=
        vbYes)
        return;
    if (!F_OtherInfo_Initialize(m_patientId, i))
        return;
    S_OtherInfo_Initialize_Disp(i);
}

bool Frm_OtherData::Cmd_Print_Click(int i)
{
    const T_OtherInfo &t = m_typOtherInfo[i];
    if (!t.F_Defined() || !VsFGrid01[i]->F_Edit_Commit())
        return false;
    // Count is that of the last read, so rows added to the grid but not yet saved do not count as
    // data here.
    if (t.Count == 0) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return false;
    }
    T_GraphWaitCursor hourglass;
    // The report starts on a fresh preview.
    FormUnload<Frm_PrintPreview>();
    return S_OtherData_Print(i);
}

// Switches the save button of each changed tab between its two colours at every tick. Tabs with a
// clear flag are not touched.
void Frm_OtherData::Timer1_Timer()
{
    for (int i = 0; i < kOtherItems; ++i)
        if (m_blnDataChange[i])
            S_SaveColor_Set(i, m_saveColor[i] == OtherChanged ? OtherButton : OtherChanged);
}

// Does the same for the settings buttons, with their own flags and colours, so both buttons of a
// tab can blink at once.
void Frm_OtherData::Timer2_Timer()
{
    for (int i = 0; i < kOtherItems; ++i)
        if (m_blnInfoChange[i])
            S_InfoColor_Set(i, m_infoColor[i] == OtherChanged ? OtherButton : OtherChanged);
}

void Frm_OtherData::DrawGraph_Jikei_DblClick(int i)
{
    T_DrawGraph *c = DrawGraph_Jikei[i];
    // Switches between the two sizes and keeps the right and bottom edges in place. Enlarged, the
    // left edge is 4980 - (11520 - 9000) = 2460 and the top 2400 - (5760 - 4500) = 1140, so the
    // right edge stays at 13980 and the bottom at 6900.
    if (c->canvas.Height > kCanvasH)
        c->S_Twips_Place(kCanvasL, kCanvasT, kCanvasW, kCanvasH);
    else
        c->S_Twips_Place(kCanvasL - (kBigW - kCanvasW), kCanvasT - (kBigH - kCanvasH), kBigW, kBigH);
    // The enlarged graph overlaps the grid, the buttons and the settings frame, so it has to lie
    // on top of them.
    c->raise();
}

void Frm_OtherData::DrawGraph_Jikei_MouseMove(int i, double x, double y)
{
    const int n = F_SeriesTip_Find(m_points[i], x, y);
    const T_OtherInfo &t = m_typOtherInfo[i];
    // A negative n means no point was found. Point n belongs to Values[n + 1], so with three
    // values n = 2 is the last one accepted.
    if (n < 0 || n + 1 > t.Count) {
        DrawGraph_Jikei[i]->setToolTip(QString());
        return;
    }
    const T_OtherValue &v = t.Values[n + 1];
    DrawGraph_Jikei[i]->setToolTip(F_Date_Format(v.MeasDate, QStringLiteral("yyyy/mm/dd")) + QStringLiteral(" ") + v.Value);
}

// Closes in three steps: open cell edits are taken over, unsaved changes are asked about once for
// all tabs, and only then are the timers stopped and the window unloaded. Each of the first two
// can keep the window open.
void Frm_OtherData::closeEvent(QCloseEvent *e)
{
    // A text still being typed in a cell counts as a change once taken; a refused one is told and
    // keeps the window open on it.
    for (int i = 0; i < kOtherItems; ++i)
        if (!VsFGrid01[i]->F_Edit_Commit()) {
            // Brings the tab with the refused text to the front, as it may not be the one in view.
            SSTab_OtherData->setCurrentIndex(i);
            if (QWidget *editor = VsFGrid01[i]->indexWidget(VsFGrid01[i]->currentIndex()))
                editor->setFocus();
            e->ignore();
            return;
        }
    // The flags are read only after the loop above, because taking over an edit can set one of
    // them.
    bool changed = false;
    for (int i = 0; i < kOtherItems && !changed; ++i)
        changed = m_blnDataChange[i] || m_blnInfoChange[i];
    if (changed && F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_01, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) {
        e->ignore();
        return;
    }
    // The timers stop first, so that no tick works on a window that is about to go.
    Timer1->stop();
    Timer2->stop();
    e->accept();
    // The unloading is put off because this handler still runs on the window; deleting it here
    // would take the object away from under its own event.
    FormUnloadLater(this);
}
