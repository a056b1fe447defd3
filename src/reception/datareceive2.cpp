/*
 * Shows the readings of one meter download for review and stores the ticked ones for the patient
 * they were received for. S_RecvReview_Open fetches the patient and the download, fills the window
 * and, in unattended running, presses Save itself. The rows live in m_rows: edits, ticks and
 * clicks change them there first, and S_Row_Write then redraws the grid from them. m_intSaveFlg
 * ties saving, the blinking button and the closing question together. Whichever way the window
 * closes, Form_Unload does the cleaning up and brings back the windows behind it.
 */
#include "reception/datareceive2.h"
#include "platform/textcut.h"

#include "frame/files.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/progress.h"
#include "frame/slots.h"
#include "frame/windowtable.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/config.h"
#include "records/patient.h"
#include "reception/recvhandoff.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QValidator>

namespace {

// The digits run blue, green, red, so 0xFFC0C0 has full blue and 0x8080FF full red. F_VbColor
// turns them into a QColor.
constexpr unsigned kSavedColor = 0xFFC0C0;   // light blue
constexpr unsigned kUnsavedColor = 0x8080FF; // light red

// Design widths of the columns in twips (0: hidden or no width).
constexpr int kColWidth[kRecvColumns] = {390, 1050, 660, 1200, 495, 1905, 1200, 0,
                                         1050, 960, 1200, 1050, 1050, 960, 690, 0};

Qt::Alignment alignmentOf(int column)
{
    switch (column) {
    case 0: case 3: return Qt::AlignRight | Qt::AlignVCenter;
    case 4: case 12: return Qt::AlignLeft | Qt::AlignVCenter;
    default: return Qt::AlignCenter;
    }
}

// A typed date is taken only when it reads as a date; otherwise the editor stays open.
class DateValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Intermediate, not Invalid: Invalid would make the line edit refuse the keystroke, and a
        // half-typed date could never be completed.
        return F_DispDate_Get(input.trimmed()).isValid() ? Acceptable : Intermediate;
    }
};

// Connects the table's cell editors to m_rows. Editors are filled from the row and hand their text
// to S_Cell_Commit; the table's own model is not written here, so a refused entry leaves the cell
// showing what it showed before.
class RecvDelegate : public QStyledItemDelegate {
public:
    explicit RecvDelegate(DataReceive2 *w) : QStyledItemDelegate(w), m_w(w) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int r = index.row(), c = index.column();
        // Column 14 is the tick box, which the table toggles without an editor. A null return
        // means the cell opens no editor.
        if (r < 0 || r >= m_w->rows().size() || c == 14 || !F_RecvCell_Editable(m_w->rows()[r], c))
            return nullptr;
        if (c == 8) {
            auto *combo = new QComboBox(parent);
            combo->addItems(F_RecvZoneNames_Get());
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        if (c == 1)
            edit->setValidator(new DateValidator(edit));
        // A length of 0 means no limit, as S_Cell_Commit also reads it.
        if (const int max = F_RecvCell_MaxLength(c))
            edit->setMaxLength(max);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const T_RecvRow &row = m_w->rows()[index.row()];
        // Zones count from 1 and the list from 0, so zone "3" selects entry 2. An empty or
        // unreadable zone gives -1, which the bound lifts to the first entry.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(qBound(0, row.Zone.toInt() - 1, 4));
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(row.text(index.column()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The zone is committed as its number, not its name: entry 2 goes in as "3", the form that
        // setEditorData and S_Row_Write read back.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            m_w->S_Cell_Commit(index.row(), index.column(), QString::number(combo->currentIndex() + 1));
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            m_w->S_Cell_Commit(index.row(), index.column(), edit->text());
    }

private:
    DataReceive2 *m_w;
};

QGroupBox *frameNew(QWidget *parent, int l, int t, int w, int h)
{
    auto *f = new QGroupBox(parent);
    f->setGeometry(F_TwipsRect(l, t, w, h));
    return f;
}

} // namespace

// Builds the window ready to show but without patient or rows; S_Patient_Set and S_Download_Show
// bring those. The controls must exist before the texts, the grid set-up and the zone settings
// reach for them.
DataReceive2::DataReceive2()
{
    setObjectName(QStringLiteral("DataReceive2"));
    S_Controls_Build();
    // Load: texts and language layout, the grid, the patient's zone settings, the blinking.
    S_FormText_Set();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The main menu stays hidden while the review is open; Form_Unload shows it again or calls the
    // patient selection instead.
    if (QWidget *menu = F_MainMenu_Get())
        menu->hide();
    S_VfaGridInit();
    Opt_SMBG_UpType[G_SMBG_UP_TYPE == QLatin1String("1") ? 1 : 0]->setChecked(true);
    S_TimeZone_Disp(F_TimeZoneControls_Get(*this));
    S_MinuteCombo15_Fill(Cmb_MealAfterTime[0]);
    S_MinuteCombo180_Fill(Cmb_MealAfterTime[1]);
    // The first list is set by the number itself, the second by the number less one: "120" selects
    // entry 119. An empty second setting gives -1, which leaves nothing selected.
    Cmb_MealAfterTime[0]->setCurrentIndex(G_MEALTIME_AFTER_1.toInt());
    Cmb_MealAfterTime[1]->setCurrentIndex(G_MEALTIME_AFTER_2.toInt() - 1);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
    // 0 means unsaved: the button blinks and closing asks first. -1 means there is nothing left to
    // save, so the button rests and the window closes without a question.
    m_intSaveFlg = 0;
    S_SaveColor_Set(kUnsavedColor);
}

// Creates and places the controls and connects their signals. Texts are left to S_FormText_Set,
// and the timer is only created here; the constructor sets its interval and starts it.
void DataReceive2::S_Controls_Build()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(F_Twips(15450), F_Twips(8580));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, F_VbColor(0xFFFFFF));
    setPalette(pal);

    Frame00 = frameNew(this, 30, -60, 11715, 465);
    Lbl_NameID = F_Label_New(Frame00, 195, 165, 540, 210);
    // Wider than drawn (1590): 15 digits need it with the installed fonts (the name caption beside
    // it is aligned right, its text far from here).
    Lbl_PID = F_Label_New(Frame00, 765, 165, 1725, 210);
    Lbl_NamePatient = F_Label_New(Frame00, 2235, 165, 1710, 210);
    Lbl_NamePatient->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lbl_PNM = F_Label_New(Frame00, 3960, 165, 4815, 210);
    Txt_PNM = new QLineEdit(Frame00);
    Txt_PNM->setGeometry(F_TwipsRect(4800, 120, 3960, 180));
    Txt_PNM->setFrame(false);
    Txt_PNM->setReadOnly(true);

    Frame06 = frameNew(this, 30, 315, 11715, 8250);
    const int statLeft[5] = {45, 1395, 2745, 4095, 5445};
    // The five result labels in the order of their frames, left to right. S_FormText_Set titles
    // the frames by the same index, so a change of order here needs the same change there.
    std::array<QLabel **, 5> stat = {&Lbl_Ave, &Lbl_Center, &Lbl_Max, &Lbl_Min, &Lbl_Count};
    for (int i = 0; i < 5; ++i) {
        Frame0x[i] = frameNew(Frame06, statLeft[i], 150, 1305, 495);
        *stat[i] = F_Label_New(Frame0x[i], 60, 210, 1185, 225);
        (*stat[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    vfa_Data = new QTableWidget(Frame06);
    vfa_Data->setGeometry(F_TwipsRect(45, 675, 11640, 7530));
    vfa_Data->setItemDelegate(new RecvDelegate(this));
    vfa_Data->verticalHeader()->hide();
    vfa_Data->verticalHeader()->setDefaultSectionSize(F_Twips(255));
    vfa_Data->setSelectionMode(QAbstractItemView::ContiguousSelection);
    vfa_Data->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
    connect(vfa_Data, &QTableWidget::cellClicked, this, [this](int r, int c) { vfa_Data_Click(r, c); });
    connect(vfa_Data, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { vfa_Data_DblClick(r, c); });
    // This signal also fires for changes made by the program, so the methods that fill the grid
    // block the table's signals while they write.
    connect(vfa_Data, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) { vfa_Data_ItemChanged(i); });

    Cmd_Save = F_Button_New(this, 11775, 60, 1800, 1155);
    Cmd_Close = F_Button_New(this, 13590, 60, 1800, 375);
    Cmd_DTCheck = F_Button_New(this, 13590, 450, 1800, 375);
    Cmd_CsvFileSave = F_Button_New(this, 13590, 840, 1800, 375);
    for (QPushButton *b : {Cmd_Close, Cmd_DTCheck, Cmd_CsvFileSave})
        b->setStyleSheet(QStringLiteral("background:%1;").arg(F_VbColor(kSavedColor).name()));
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    connect(Cmd_DTCheck, &QPushButton::clicked, this, [this] { Cmd_DTCheck_Click(); });
    connect(Cmd_CsvFileSave, &QPushButton::clicked, this, [this] { Cmd_CsvFileSave_Click(); });

    // The patient's zone settings, shown read-only.
    Frame_TimeZone = frameNew(this, 11775, 1605, 3660, 6960);
    const auto timeBox = [this](int top) {
        auto *e = new QLineEdit(Frame_TimeZone);
        e->setGeometry(F_TwipsRect(1890, top, 615, 285));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    for (int i = 0; i < 5; ++i) {
        const int top = 330 + i * 375;
        Lbl_TzName1[i] = F_Label_New(Frame_TimeZone, 120, top + 30, 1710, 225);
        Lbl_TzName1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ImTime_TZ1[i] = timeBox(top);
        Lbl_Nami1[i] = F_Label_New(Frame_TimeZone, 2565, top + 30, 300, 225);
    }
    // The three after-meal rows start hidden, as does the meal-time frame below; the constructor
    // passes the window's zone controls to S_TimeZone_Disp once everything is built.
    for (int j = 0; j < 3; ++j) {
        const int top = 2280 + j * 375;
        Lbl_TzName2[j] = F_Label_New(Frame_TimeZone, 120, top + 30, 1710, 225);
        Lbl_TzName2[j]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ImTime_TZ2[j] = timeBox(top);
        Lbl_Nami2[j] = F_Label_New(Frame_TimeZone, 2565, top + 30, 300, 225);
        for (QWidget *w : {static_cast<QWidget *>(Lbl_TzName2[j]), static_cast<QWidget *>(ImTime_TZ2[j]),
                           static_cast<QWidget *>(Lbl_Nami2[j])})
            w->hide();
    }
    Chk_TZType = new QCheckBox(Frame_TimeZone);
    Chk_TZType->setGeometry(F_TwipsRect(120, 3450, 3400, 285));
    Chk_TZType->setEnabled(false);

    Frame_MealAfterTime = frameNew(Frame_TimeZone, 60, 3840, 3540, 1095);
    Lbl_MealTime = F_Label_New(Frame_MealAfterTime, 60, 210, 3400, 225);
    Lbl_MealAfterTime = F_Label_New(Frame_MealAfterTime, 60, 480, 1400, 225);
    for (int k = 0; k < 2; ++k) {
        Cmb_MealAfterTime[k] = new QComboBox(Frame_MealAfterTime);
        Cmb_MealAfterTime[k]->setGeometry(F_TwipsRect(1470 + k * 1050, 720, 780, 300));
        Cmb_MealAfterTime[k]->setEnabled(false);
    }
    Lbl_Nami3 = F_Label_New(Frame_MealAfterTime, 2280, 750, 240, 225);
    Frame_MealAfterTime->hide();

    Frame_ReflectionSMBG = frameNew(Frame_TimeZone, 60, 5040, 3540, 1095);
    Lbl_DataReflection = F_Label_New(Frame_ReflectionSMBG, 60, 210, 3400, 225);
    for (int k = 0; k < 2; ++k) {
        Opt_SMBG_UpType[k] = new QRadioButton(Frame_ReflectionSMBG);
        Opt_SMBG_UpType[k]->setGeometry(F_TwipsRect(240 + k * 1500, 600, 1300, 285));
        Opt_SMBG_UpType[k]->setEnabled(false);
    }
    Timer1 = new QTimer(this);
}

// Sets the texts, then the font and the name field by language. Polish shows the patient's name in
// the read-only Txt_PNM, put exactly where the label stood; the other languages keep the label and
// hide the edit.
void DataReceive2::S_FormText_Set()
{
    setWindowTitle(L_F_DATA_RECEIVE_2_FRM_CAPTION_1);
    Lbl_NameID->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_NamePatient->setText(L_C_COMMON_PATIENT_NAME_1 + QStringLiteral(" :"));
    const QString stats[5] = {L_C_COMMON_VAL_AVE_1, L_C_COMMON_VAL_MED_1, L_C_COMMON_VAL_MAX_1, L_C_COMMON_VAL_MIN_1,
                              L_C_COMMON_VAL_NNN_1};
    for (int i = 0; i < 5; ++i)
        Frame0x[i]->setTitle(stats[i]);
    Cmd_Save->setText(L_F_DATA_RECEIVE_2_Cmd_Save_1);
    Cmd_DTCheck->setText(L_F_DATA_RECEIVE_2_CMD_DT_CHECK_1);
    Cmd_CsvFileSave->setText(L_F_DATA_RECEIVE_2_CMD_CSVFILE_1);
    Cmd_Close->setText(L_F_DATA_RECEIVE_2_CMD_CLOSE_1);
    Frame_TimeZone->setTitle(L_F_EDIT_PATIENT_INF_FRAME_TIMEZONE_1);
    Lbl_DataReflection->setText(L_F_EDIT_PATIENT_INF_LBL_DATA_REFLECTION);
    Lbl_MealTime->setText(L_F_EDIT_PATIENT_INF_LBL_MEAL_TIME);
    Lbl_MealAfterTime->setText(L_F_EDIT_PATIENT_INF_LBL_MEAL_AFTER_TIME);
    Chk_TZType->setText(L_F_EDIT_PATIENT_INF_OPT_TZ_TYPE_2);
    Opt_SMBG_UpType[0]->setText(L_F_EDIT_PATIENT_INF_OPT_SMBG_UP_TYPE_1);
    Opt_SMBG_UpType[1]->setText(L_F_EDIT_PATIENT_INF_OPT_SMBG_UP_TYPE_2);
    const QStringList zones = F_RecvZoneNames_Get();
    for (int i = 0; i < 5; ++i) {
        Lbl_TzName1[i]->setText(zones[i]);
        Lbl_Nami1[i]->setText(G_PERIOD_CHAR_2);
    }
    const QString after[3] = {L_C_COMMON_Aft_Bfast_2, L_C_COMMON_Aft_Lunch_2, L_C_COMMON_Aft_Dinner_2};
    for (int j = 0; j < 3; ++j) {
        Lbl_TzName2[j]->setText(after[j]);
        Lbl_Nami2[j]->setText(G_PERIOD_CHAR_2);
    }
    Lbl_Nami3->setText(G_PERIOD_CHAR_2);

    // Joins number and name of the five zones into one text, "#1;name|#2;name" and so on, with the
    // numbers starting at 1 like the zones in the rows.
    QStringList items;
    for (int i = 0; i < 5; ++i)
        items << QStringLiteral("#%1;").arg(i + 1) + zones[i];
    m_strZoneList = items.join(QLatin1Char('|'));

    if (G_Language == QLatin1String("Japanese")) {
        setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
        Txt_PNM->hide();
        return;
    }
    setFont(QFont(G_FONT_NAME_1, int(G_FONT_SIZE_1)));
    if (G_Language == QLatin1String("Polish")) {
        Txt_PNM->move(Lbl_PNM->pos());
        Txt_PNM->resize(Lbl_PNM->size());
        Lbl_PNM->hide();
        S_ControlFont_Set(Cmd_CsvFileSave, G_FONT_NAME_1, G_FONT_SIZE_1 - 1);
    } else {
        Txt_PNM->hide();
    }
}

// Empties the rows together with what the last download left beside them, the centre value and the
// skipped readings, so that nothing of an earlier review shows up in the next one.
void DataReceive2::S_VfaGridInit()
{
    QSignalBlocker block(vfa_Data);
    m_rows.clear();
    m_center.clear();
    m_skipped.clear();
    vfa_Data->clear();
    vfa_Data->setRowCount(0);
    vfa_Data->setColumnCount(kRecvColumns);
    vfa_Data->setHorizontalHeaderLabels(F_RecvHeader_Get());
    for (int c = 0; c < kRecvColumns; ++c) {
        if (kColWidth[c])
            vfa_Data->setColumnWidth(c, F_Twips(kColWidth[c]));
        // column 7 (the meal-time sort key) and the hidden columns are not shown
        vfa_Data->setColumnHidden(c, c == 4 || c == 7 || c == 15);
    }
}

// The ID put into Lbl_PID is more than display: saving, the HL7 and CSV output and the closing
// read it back from the label. The patient must therefore be set before Cmd_Save_Click runs.
void DataReceive2::S_Patient_Set(const T_RecvPatient &patient, const QString &patientName)
{
    m_patient = patient;
    Lbl_PID->setText(patient.id);
    if (G_Language == QLatin1String("Japanese")) {
        Lbl_PNM->setText(patientName + QStringLiteral(" 様"));
    } else {
        Lbl_PNM->setText(patientName);
        Txt_PNM->setText(patientName);
    }
}

// Redraws one grid row from m_rows, making cells that are not there yet. The table must already
// have that row, and flags are set anew since an edit can change which cells may be edited.
void DataReceive2::S_Row_Write(int r)
{
    // Without the block, setting the check state would raise itemChanged, which calls S_Tick_Set,
    // which calls this method again.
    QSignalBlocker block(vfa_Data);
    const T_RecvRow &row = m_rows[r];
    const QColor back = F_VbColor(row.BackColor);
    const QStringList zones = F_RecvZoneNames_Get();
    for (int c = 0; c < kRecvColumns; ++c) {
        QTableWidgetItem *it = vfa_Data->item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            vfa_Data->setItem(r, c, it);
        }
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (c == 14) {
            it->setFlags(flags | Qt::ItemIsUserCheckable);
            it->setCheckState(row.Save ? Qt::Checked : Qt::Unchecked);
        } else {
            if (F_RecvCell_Editable(row, c))
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
            // Zone "3" appears as the third zone name. A value outside 1 to 5 has no name and is
            // shown as the row holds it.
            const int z = row.Zone.trimmed().toInt();
            it->setText(c == 8 && z >= 1 && z <= 5 ? zones[z - 1] : row.text(c));
        }
        it->setTextAlignment(alignmentOf(c));
        if (c <= 14)
            it->setBackground(back);
        // Both branches set font and colour, so a cell that was marked earlier goes back to plain
        // black when its mark is gone.
        if (c == 3) {
            QFont f = vfa_Data->font();
            f.setBold(row.HypoMarked);
            it->setFont(f);
            it->setForeground(row.HypoMarked ? F_VbColor(kRecvHypoFore) : QColor(Qt::black));
        }
    }
}

// Makes the table as long as m_rows and redraws every row. Painting is held back meanwhile so that
// a long download appears in one go.
void DataReceive2::S_Rows_Write()
{
    vfa_Data->setUpdatesEnabled(false);
    vfa_Data->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        S_Row_Write(r);
    vfa_Data->setUpdatesEnabled(true);
}

void DataReceive2::S_Labels_Set(const T_RecvLabels &l)
{
    Lbl_Ave->setText(l.Ave);
    Lbl_Center->setText(l.Center);
    Lbl_Max->setText(l.Max);
    Lbl_Min->setText(l.Min);
    Lbl_Count->setText(l.Count);
}

// Takes over a download and shows it. The rows are prepared before they are written, as the grid
// shows only what m_rows holds at that moment. An empty download stops early and leaves labels and
// grid untouched.
void DataReceive2::S_Download_Show(const T_RecvDownload &download, const QString &meterModel)
{
    m_meterModel = meterModel;
    m_rows = download.rows;
    m_center = download.stats.Center;
    m_skipped = download.skipped;
    if (m_rows.isEmpty())
        return;
    S_Labels_Set(F_RecvLabels_Get(download.stats, G_UNIT_FLG));
    S_RecvRows_Prepare(m_rows, meterModel);
    S_Rows_Write();
    vfa_Data->scrollToBottom();
    for (int c = 1; c <= 14; ++c)
        if (!vfa_Data->isColumnHidden(c))
            vfa_Data->resizeColumnToContents(c);
    // The row numbers run to three digits, wider than the design's width in some fonts: the
    // number column grows to its widest number and never shrinks below that width.
    vfa_Data->resizeColumnToContents(0);
    vfa_Data->setColumnWidth(0, std::max(vfa_Data->columnWidth(0), F_Twips(kColWidth[0])));
}

// ---- editing ----

bool DataReceive2::S_Cell_Commit(int r, int c, const QString &text)
{
    // The one way for typed values into m_rows. False means nothing was redrawn: the row is out of
    // range, the cell is not editable now, or the date was refused. The editable test is repeated
    // here because callers other than the delegate may come this way.
    if (r < 0 || r >= m_rows.size() || !F_RecvCell_Editable(m_rows[r], c))
        return false;
    T_RecvRow &row = m_rows[r];
    if (c == 1) {
        if (!F_RecvDate_Edit(row, text))
            return false;
    } else if (c == 8) {
        S_RecvZone_Edit(row, text);
    } else if (c == 14) {
        S_Tick_Set(r, text.trimmed() == QLatin1String("1"));
        return true;
    } else {
        // The text is cut here as well, so a value that did not pass through the length-limited
        // editor keeps to the same limit.
        const int max = F_RecvCell_MaxLength(c);
        row.setText(c, max ? F_Text_Cut(text, max) : text);
    }
    S_Row_Write(r);
    return true;
}

// Ticks or unticks a row and, when the last selected range ends in column 14 and reaches further
// down, the rows below it too. With rows 3 to 7 selected, a click on row 3 sets 3 to 7, a click on
// row 5 sets 5 to 7.
void DataReceive2::S_Tick_Set(int r, bool ticked)
{
    if (r < 0 || r >= m_rows.size())
        return;
    int last = r;
    const QList<QTableWidgetSelectionRange> ranges = vfa_Data->selectedRanges();
    if (!ranges.isEmpty() && ranges.last().rightColumn() == 14 && ranges.last().bottomRow() > r)
        last = ranges.last().bottomRow();
    for (int i = r; i <= last; ++i) {
        m_rows[i].Save = ticked;
        S_Row_Write(i);
    }
    // A tick after a save that found nothing ticked: these readings are not saved yet.
    if (ticked && m_intSaveFlg == -1) {
        // Back at 0, the timer, which has kept running, blinks the button again and closing asks
        // its question again.
        m_intSaveFlg = 0;
        S_SaveColor_Set(kUnsavedColor);
    }
}

// Only the tick column matters here; typed cells come in through the delegate. Redraws block the
// signal, so they do not arrive as ticks.
void DataReceive2::vfa_Data_ItemChanged(QTableWidgetItem *item)
{
    if (item->column() != 14)
        return;
    S_Tick_Set(item->row(), item->checkState() == Qt::Checked);
}

// A click in column 10 switches the after-meal mark of the row directly, without an editor.
void DataReceive2::vfa_Data_Click(int r, int c)
{
    if (c != 10 || r < 0 || r >= m_rows.size())
        return;
    S_RecvAfterMeal_Toggle(m_rows[r]);
    S_Row_Write(r);
}

// A double click in column 2 resets the row's zone through S_RecvZone_Reset.
void DataReceive2::vfa_Data_DblClick(int r, int c)
{
    if (c != 2 || r < 0 || r >= m_rows.size())
        return;
    S_RecvZone_Reset(m_rows[r]);
    S_Row_Write(r);
}

// Works out the labels from the rows as edited so far, with the centre value kept from the
// download, then runs the grid check. All rows are rewritten last so that the grid shows them as
// the check leaves them.
void DataReceive2::Cmd_DTCheck_Click()
{
    if (m_rows.isEmpty())
        return;
    S_Labels_Set(F_RecvRefresh_Labels(m_rows, m_center));
    S_RecvGrid_Check(m_rows, m_meterModel);
    S_Rows_Write();
    vfa_Data->setFocus();
}

// ---- blinking, saving, closing ----

void DataReceive2::S_SaveColor_Set(unsigned bbggrr)
{
    // The colour is remembered as well as shown, because Timer1_Timer decides the next colour from
    // it.
    m_saveColor = bbggrr;
    Cmd_Save->setStyleSheet(QStringLiteral("background:%1;").arg(F_VbColor(bbggrr).name()));
}

// Runs every 500 ms and swaps the two colours while the flag is 0. At -1 the button keeps the
// colour it was given.
void DataReceive2::Timer1_Timer()
{
    if (m_intSaveFlg == 0)
        S_SaveColor_Set(m_saveColor == kSavedColor ? kUnsavedColor : kSavedColor);
}

// With nobody at the screen a message box would hold up the run, so the text goes to the hook. If
// no hook is set, the box appears even then.
void DataReceive2::S_Notice_Show(const QString &text, int icon)
{
    if (F_RecvUnattended() && G_RecvTimerMsg_Hook())
        G_RecvTimerMsg_Hook()(text);
    else
        F_MsgBox(text, vbOKOnly | icon);
}

// Stores the ticked rows, writes HL7, prints, then unloads the window, in that order. A failed
// store or HL7 output returns early with the flag still 0: the window stays, the button goes on
// blinking and Save can be pressed again.
void DataReceive2::Cmd_Save_Click()
{
    // The store files the readings by the current patient's zones and slot rule: they must be
    // those of the patient the readings were received for.
    if (!F_PatientCurrent_Check(Lbl_PID->text()))
        return;
    // An open editor ends here, with its checks, before anything is read.
    vfa_Data->setCurrentCell(-1, -1);
    const bool unattended = F_RecvUnattended();
    const bool anyTicked = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const T_RecvRow &r) { return r.Save; });
    if (unattended) {
        // Readings older than the last reception stay unticked; with nobody at the review, the
        // communication window says how many were left out.
        const auto older = std::count_if(m_rows.cbegin(), m_rows.cend(), [](const T_RecvRow &r) { return !r.Save; });
        if (older > 0)
            S_CommReport_Show(L_F_COMM_FORM_SKIPPED_OLDER_1 + QLatin1Char(' ') + QString::number(older)
                              + QLatin1Char(' ') + L_F_COMM_FORM_SKIPPED_OLDER_2);
    }
    if (!anyTicked) {
        // Nothing ticked counts as nothing to save, so the window may close without a question.
        // With a user present it stays open, and a new tick sets the flag back; unattended it is
        // unloaded at once.
        m_intSaveFlg = -1;
        S_SaveColor_Set(kSavedColor);
        const QString text = L_F_DATA_RECEIVE_2_MESSAGE_03 + QLatin1Char(' ') + L_F_DATA_RECEIVE_2_MESSAGE_04;
        if (!unattended) {
            F_MsgBox(text, vbOKOnly | vbExclamation);
            return;
        }
        S_Notice_Show(text, vbExclamation);
        S_Unload_Now();
        return;
    }
    bool stored = false;
    {
        // The inner block ends the progress display before any of the messages below can appear.
        ProgressTask progress(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The window then holds the patient as the save left its row (a product code taken is
        // stored): a Save again after a later step failed finds the row as it expects it.
        stored = F_RecvRows_Store(m_patient, m_rows, &progress, &m_patient);
        // Qt stacks override cursors, so this must run once for the call above, whether or not the
        // store succeeded.
        QApplication::restoreOverrideCursor();
    }
    if (!stored)
        return;
    if (!F_RecvHl7_Write(Lbl_PID->text(), m_rows))
        return;
    m_intSaveFlg = -1;
    S_SaveColor_Set(kSavedColor);
    if (!unattended && G_AUTO_DISP != QLatin1String("1"))
        F_MsgBox(L_F_DATA_RECEIVE_2_MESSAGE_05 + QLatin1Char(' ') + L_F_DATA_RECEIVE_2_MESSAGE_04,
                 vbOKOnly | vbInformation);
    if (!m_skipped.isEmpty())
        S_Notice_Show(L_F_DATA_RECEIVE_2_MESSAGE_NOT_STORED + QStringLiteral("\r\n") + m_skipped.join(QStringLiteral("\r\n")),
                      vbExclamation);
    if (G_RETURN_PRINT_2 != QLatin1String("000000000000")) {
        // Emptied first so that the message below names only printouts of this run. A missing hook
        // counts as not printed. Printing has to come before S_Unload_Now, which clears
        // G_PATIENT_ID.
        G_AutoPrint_NotPrinted().clear();
        const bool printed = G_AutoPrint_Hook() && G_AutoPrint_Hook()();
        if (!printed) {
            // The printouts that did not go out, one a line under the message.
            QString text = L_F_DATA_RECEIVE_2_MESSAGE_NOT_PRINTED;
            for (const QString &name : G_AutoPrint_NotPrinted())
                text += QStringLiteral("\r\n") + name;
            S_Notice_Show(text, vbExclamation);
        }
    }
    S_Unload_Now();
}

// Writes the rows as they stand in the window, saved or not; it neither reads nor changes the save
// flag. An empty path means the dialog was cancelled, and nothing is written.
void DataReceive2::Cmd_CsvFileSave_Click()
{
    if (m_rows.isEmpty()) {
        F_MsgBox(L_F_DATA_RECEIVE_2_MESSAGE_03, vbOKOnly | vbExclamation);
        return;
    }
    const QString text = F_RecvCsv_Text(Lbl_PID->text(), Lbl_PNM->text(), F_RecvHeader_Get(), m_rows,
                                        F_RecvZoneNames_Get());
    const QString path = F_FileSave_Dialog(QString(), QString(), F_CsvFilter_Get());
    if (path.isEmpty())
        return;
    QString reason;
    if (const int error = F_FileWhole_Write(path, F_SysEncode(text), reason)) {
        S_Error_Show(error, reason);
        return;
    }
    F_MsgBox(L_F_DATA_RECEIVE_2_MESSAGE_07, vbOKOnly | vbInformation);
    // The file is already written at this point; a patient name that the system encoding cannot
    // hold is reported afterwards, with the ID to find it by.
    if (!F_SysEncodable(Lbl_PNM->text()))
        S_EncodeLoss_Show({Lbl_PID->text() + QLatin1Char(' ') + Lbl_PNM->text()});
}

// Goes through closeEvent, so the question about unsaved readings is asked here too.
void DataReceive2::Cmd_Close_Click() { close(); }

// Asks about unsaved readings, with No as the default, then resets the reception state and brings
// back the window to continue with. False means the user stays and nothing has been changed.
// Hiding and deleting the window is left to the caller.
bool DataReceive2::Form_Unload()
{
    if (m_intSaveFlg != -1
        && F_MsgBox(L_F_DATA_RECEIVE_2_MESSAGE_01 + QLatin1Char(' ') + L_F_DATA_RECEIVE_2_MESSAGE_02,
                    vbYesNo | vbQuestion | vbDefaultButton2)
               != vbYes)
        return false;
    Timer1->stop();
    S_RcvArrays_Reset();
    G_LAST_METER_DATE.clear();
    G_LAST_METER_TIME.clear();
    QWidget *menu = F_MainMenu_Get();
    // A reception mode other than "0" returns to the patient selection when its hook is set;
    // otherwise the main menu comes back.
    if (G_RECEIVE_MODE != QLatin1String("0") && G_MenuWindowHooks().selectPatient1) {
        G_MenuWindowHooks().selectPatient1();
    } else if (menu) {
        menu->show();
        menu->setEnabled(true);
    }
    if (G_AUTO_DISP == QLatin1String("1")) {
        // The day table that follows is that of this review's patient.
        G_AutoDispPatientId = Lbl_PID->text();
        // The current patient is cleared before the selection hooks run; the ID needed for the day
        // table has just been put into G_AutoDispPatientId.
        G_PATIENT_ID.clear();
        if (G_RECEIVE_MODE != QLatin1String("0") && G_MenuWindowHooks().selectPatient1Unload)
            G_MenuWindowHooks().selectPatient1Unload();
        if (menu) {
            menu->show();
            menu->setEnabled(true);
        }
        if (G_MenuWindowHooks().selectPatient2)
            G_MenuWindowHooks().selectPatient2();
    } else {
        G_PATIENT_ID.clear();
    }
    return true;
}

void DataReceive2::S_Unload_Now()
{
    // Saved: nothing to ask. The window leaves the program-wide slot at once, so that the next
    // download gets a fresh one, and goes once the event that closed it has returned.
    m_intSaveFlg = -1;
    // Makes a close event that still arrives pass straight through, so Form_Unload does not run
    // twice. Its result is not needed below: with the flag at -1 it asks nothing and returns true.
    m_unloading = true;
    Form_Unload();
    if (FormSlot<DataReceive2>() == this)
        FormSlot<DataReceive2>() = nullptr;
    hide();
    deleteLater();
}

// Handles the title bar's close button and Cmd_Close. A refusal ignores the event, which keeps the
// window open and in its slot. Otherwise the slot is freed only if it still holds this window, and
// deletion waits until the event is over.
void DataReceive2::closeEvent(QCloseEvent *e)
{
    if (m_unloading) {
        e->accept();
        return;
    }
    if (!Form_Unload()) {
        e->ignore();
        return;
    }
    m_unloading = true;
    e->accept();
    if (FormSlot<DataReceive2>() == this)
        FormSlot<DataReceive2>() = nullptr;
    deleteLater();
}

// ---- the hand-off's review ----

void S_RecvReview_Open()
{
    // Entry point of the review. The menu is enabled again before the unit check, so a refused
    // download leaves the user with a working menu, its arrays reset and no review window.
    const T_RecvPatient patient = F_RecvPatient_Take();
    if (QWidget *menu = F_MainMenu_Get())
        menu->setEnabled(true);
    if (F_RecvUnit_Refused()) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_24, vbOKOnly | vbExclamation);
        S_RcvArrays_Reset();
        return;
    }
    // Opening the review: the windows that a reception closes go first (each may ask; one that the
    // user keeps stays, and no longer writes, its patient not being current); the picker of a
    // patient chosen before the reception hides, so that no other patient can be chosen meanwhile.
    F_ReceptionWindows_Close();
    if (G_RECEIVE_MODE != QLatin1String("0") && G_MenuWindowHooks().selectPatient1Hide)
        G_MenuWindowHooks().selectPatient1Hide();
    DataReceive2 &w = FormOf<DataReceive2>();
    w.show();
    // FormOf may hand back a window that is already loaded, so the grid is emptied before the new
    // patient and rows go in.
    w.S_VfaGridInit();
    w.S_Patient_Set(patient, G_PATIENT_NM);
    w.S_Download_Show(F_RecvDownload_Read(), G_MeterModel);
    // The save reads the patient from the label and the rows from m_rows, so it can start only
    // after both calls above. It may unload the window, but deleteLater keeps the object alive
    // until control is back in the event loop.
    if (F_RecvUnattended()) {
        G_DispMode = QStringLiteral("Local_Disp");
        w.Cmd_Save_Click();
    }
}

// Closes the review from outside, if one is loaded. The user can still refuse through Form_Unload,
// and the window then stays. hide() sends no close event, so the cleaning up is not done a second
// time.
void S_DataReceive2_Close()
{
    if (!FormLoaded<DataReceive2>())
        return;
    DataReceive2 &w = FormOf<DataReceive2>();
    if (!w.Form_Unload())
        return;
    FormSlot<DataReceive2>() = nullptr;
    w.hide();
    w.deleteLater();
}
