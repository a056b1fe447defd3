/*
 * Runs the window that shows one patient's meter readings as a grid, lets the user change zones
 * and marks there, and saves, prints or exports them. The constructor builds and connects the
 * controls, then loads the period's rows; each cell's shown text is joined by stored keys that the
 * save reads back. Edits touch only the grid and raise one flag, changed zone settings raise
 * another, and each flag makes its own save button blink. A save turns the grid back into rows,
 * stores them and loads the period afresh. The period, the zone times and the readings array are
 * globals, so the period must be taken from the date inputs before each load.
 */
#include "readings/hinkaidatadisp.h"
#include "frame/captions.h"

#include "exchange/hl7.h"
#include "frame/files.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/progress.h"
#include "frame/slots.h"
#include "frame/windowtable.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dateinput.h"
#include "platform/errors.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "readings/hinkaidata.h"
#include "readings/hinkaisave.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/csvtext.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "records/zones.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace {

// Colours are written &HBBGGRR: 0xFFC0C0 has blue at full and is a pale blue, 0x8080FF has red at
// full and is a pale red. The plain button colour is also state, because Timer1_Timer compares
// against it to know which way to blink.
constexpr unsigned kButton = 0xFFC0C0;
constexpr unsigned kBlink = 0x8080FF;
// Not only decoration: F_SaveRows_Get reads this colour back from the zone cell to learn that the
// zone was set by hand. A change of shade has to go through this constant so that painting and
// reading stay in step.
constexpr unsigned kUserZone = 0xC0FFC0;
constexpr unsigned kMealTime = 0xE0FFE0;
constexpr unsigned kWhite = 0xFFFFFF;

// The stored key of a row lives in its cells' data.
constexpr int kKeyRole = Qt::UserRole;

// Takes its place and size in twips and its colour as &HBBGGRR; the parent owns the button.
QPushButton *button(QWidget *parent, int l, int t, int w, int h, unsigned back)
{
    QPushButton *b = F_Button_New(parent, l, t, w, h);
    S_BackColor_Set(b, F_VbColor(back));
    return b;
}

// A caption too wide for its button breaks at its last blank that fits, as the design's
// multi-line buttons show it.
void S_Caption_Wrap(QPushButton *b)
{
    // Works on the font the button has now, so it must run after the language's font is set. The
    // 12 pixels keep the text off the button's edges.
    QString text = b->text();
    const int room = b->width() - 12;
    if (b->fontMetrics().horizontalAdvance(text) <= room)
        return;
    // Searches from the end, so the first line gets as many words as fit. With room for 188
    // pixels, "AAA BBB CCC" at 220 and "AAA BBB" at 150, the second blank becomes the line break.
    // There is one break at most, the second line is not measured, and a caption with no fitting
    // blank stays as it was.
    for (int i = int(text.size()) - 1; i > 0; --i)
        if (text[i] == QLatin1Char(' ') && b->fontMetrics().horizontalAdvance(text.left(i)) <= room) {
            text[i] = QLatin1Char('\n');
            b->setText(text);
            return;
        }
}

// The mask admits digits only and shows "_" for a missing one. It does not check the range, so
// 25:70 can be typed; Cmd_Save_Advance_Click runs F_TimeZone_Check before it takes the times over.
QLineEdit *timeInput(QWidget *parent, int l, int t)
{
    auto *e = new QLineEdit(parent);
    e->setGeometry(F_TwipsRect(l, t, 615, 285));
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setAlignment(Qt::AlignCenter);
    return e;
}

// The day column's design width: room for a date and its weekday in the design font.
constexpr int kDayColumnTwips = 1500;

T_DateInput *dateInput(QWidget *parent, int l, int t)
{
    auto *d = new T_DateInput(parent);
    d->setGeometry(F_TwipsRect(l, t, 1410, 300));
    return d;
}

// True only for a cell that was painted. An item without a fill has the NoBrush style but still
// reports a colour, so the style is tested first. A missing item gives false.
bool backIs(const QTableWidgetItem *item, unsigned color)
{
    return item && item->background().style() != Qt::NoBrush && item->background().color() == F_VbColor(color);
}

// Gives an empty text for a cell without an item, so callers need no null test.
QString cellText(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *it = g->item(row, col);
    return it ? it->text() : QString();
}

// The zone column's drop-down list of the five zone names; a row that may not change its zone
// gets no editor.
class ZoneDelegate : public QStyledItemDelegate {
public:
    // The form is the delegate's parent as well as its target: the table does not own its
    // delegates, so this is what frees it, and m_w stays valid for as long as the delegate lives.
    explicit ZoneDelegate(Frm_HinkaiDataDisp *w) : QStyledItemDelegate(w), m_w(w) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Asked anew at each attempt to edit, so a row just marked for deletion loses its list at
        // once. A null editor tells the view not to edit.
        if (!m_w->F_ZoneEdit_Allowed(index.row()))
            return nullptr;
        auto *c = new QComboBox(parent);
        for (const QString &name : F_HinkaiZoneNames_Get())
            c->addItem(name);
        return c;
    }
    // The key holds the zone 1 to 5 and the list counts from 0, so zone 3 selects entry 2. A row
    // without a zone (0) opens on the first entry.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const int zone = index.data(kKeyRole).toInt();
        static_cast<QComboBox *>(editor)->setCurrentIndex(zone >= 1 && zone <= 5 ? zone - 1 : 0);
    }
    // Bypasses the model on purpose: a new zone also changes the key, the cell's colour and the
    // mark, and the form sets all of these together. Entry 2 goes back as zone 3.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        m_w->S_ZoneEdit_After(index.row(), short(static_cast<QComboBox *>(editor)->currentIndex() + 1));
    }

private:
    Frm_HinkaiDataDisp *m_w;
};

} // namespace

// Builds everything at fixed twips positions, connects the signals and calls Form_Load last,
// because the load fills the controls made here. A constructor gives no result, so
// F_HinkaiDataDisp_Open asks F_Opened afterwards whether the load succeeded.
Frm_HinkaiDataDisp::Frm_HinkaiDataDisp()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    S_BackColor_Set(this, F_VbColor(kWhite));
    setFixedSize(F_Twips(13770), F_Twips(G_Language == QLatin1String("Japanese") ? 10350 : 10815));

    Lbl_Patient01 = F_Label_New(this, 150, 150, 390, 210);
    // Wider than drawn (1590): 15 digits need it with the installed fonts; the name caption starts at 2370.
    Lbl_PatientID = F_Label_New(this, 570, 150, 1740, 210);
    Lbl_Patient02 = F_Label_New(this, 2370, 150, 780, 210);
    Lbl_PatientNM = F_Label_New(this, 3135, 150, 2820, 210);
    // A read-only twin of the name label. S_HinkaiDispTexts_Set hides one of the two: Polish shows
    // this box, the other languages show the label.
    Txt_PatientNM = new QLineEdit(this);
    Txt_PatientNM->setGeometry(F_TwipsRect(3120, 0, 3960, 180));
    Txt_PatientNM->setReadOnly(true);
    Txt_PatientNM->setFrame(false);
    Lbl_Period = F_Label_New(this, 120, 525, 945, 210);
    ImDate_SDate = dateInput(this, 1095, 480);
    Lbl_Kikan = F_Label_New(this, 2520, 525, 225, 210);
    Lbl_Kikan->setAlignment(Qt::AlignCenter);
    ImDate_EDate = dateInput(this, 2775, 480);
    Cmd_Requery = button(this, 4260, 435, 1800, 375, kButton);

    VsFGrid01 = new QTableWidget(this);
    VsFGrid01->setGeometry(F_TwipsRect(0, 855, 10110, 7485));
    VsFGrid02 = new QTableWidget(this);
    // 1975 high, not the design's 1995, which would reach past the window's bottom edge
    VsFGrid02->setGeometry(F_TwipsRect(0, 8370, 4410, 1975));

    Cmd_Print = button(this, 10125, 45, 1800, 375, kButton);
    Cmd_Close = button(this, 11940, 45, 1800, 375, kButton);

    Frame_TimeZone = new QGroupBox(this);
    Frame_TimeZone->setGeometry(F_TwipsRect(10155, 765, 3600, 6015));
    const int tops1[5] = {300, 1050, 1785, 2535, 2910};
    for (int i = 0; i < 5; ++i) {
        Lbl_TzName1[i] = F_Label_New(Frame_TimeZone, 285, tops1[i] + 30, 1590, 240);
        ImTime_TZ1[i] = timeInput(Frame_TimeZone, 1890, tops1[i]);
        Lbl_Nami1[i] = F_Label_New(Frame_TimeZone, 2595, tops1[i] + 30, 300, 240);
    }
    // The after-meal times sit in the gaps between the main ones: 675 lies between 300 and 1050,
    // 1425 between 1050 and 1785, 2160 between 1785 and 2535. They start hidden.
    const int tops2[3] = {675, 1425, 2160};
    for (int j = 0; j < 3; ++j) {
        Lbl_TzName2[j] = F_Label_New(Frame_TimeZone, 285, tops2[j] + 30, 1590, 240);
        ImTime_TZ2[j] = timeInput(Frame_TimeZone, 1890, tops2[j]);
        Lbl_Nami2[j] = F_Label_New(Frame_TimeZone, 2595, tops2[j] + 30, 300, 240);
        Lbl_TzName2[j]->hide();
        ImTime_TZ2[j]->hide();
        Lbl_Nami2[j]->hide();
    }
    Chk_TZType = new QCheckBox(Frame_TimeZone);
    Chk_TZType->setGeometry(F_TwipsRect(285, 3405, 2970, 255));
    // A container of its own for the two radio buttons; Qt makes radio buttons with the same
    // parent exclude each other.
    Frame_ReflectionSMBG = new QWidget(Frame_TimeZone);
    Frame_ReflectionSMBG->setGeometry(F_TwipsRect(30, 4920, 3480, 900));
    Lbl_DataReflection = F_Label_New(Frame_ReflectionSMBG, 135, 180, 3200, 240);
    for (int k = 0; k < 2; ++k) {
        Opt_SMBG_UpType[k] = new QRadioButton(Frame_ReflectionSMBG);
        Opt_SMBG_UpType[k]->setGeometry(F_TwipsRect(k == 0 ? 360 : 1890, 450, 1485, 360));
    }
    // Set before the toggled signal is connected, so this first choice does not write
    // G_SMBG_UP_TYPE. Form_Load then selects the configured one.
    Opt_SMBG_UpType[0]->setChecked(true);

    Cmd_HinkaiGraph = button(this, 10125, 6810, 3615, 765, 0xC0C0FF);
    Cmd_Save_Normal = button(this, 10125, 7590, 3615, 765, kButton);
    Cmd_Save_Advance = button(this, 10125, 8370, 3615, 765, kButton);
    Cmd_InputCsv = button(this, 10125, 9150, 1800, 375, kButton);
    Cmd_OutputCsv = button(this, 11940, 9150, 1800, 375, kButton);
    Cmd_OutputHL7 = button(this, 11940, 9540, 1800, 375, 0xC0FFC0);
    Cmd_OutputHL7->hide();
    Chk_HL7Output = new QCheckBox(this);
    Chk_HL7Output->setGeometry(F_TwipsRect(10200, 9960, 2970, 255));
    Chk_HL7Output->hide();
    Timer1 = new QTimer(this);

    // Goes through close(), so the button gets the same question about unsaved changes in
    // closeEvent as the window's own close box.
    connect(Cmd_Close, &QPushButton::clicked, this, &QWidget::close);
    connect(Cmd_Requery, &QPushButton::clicked, this, &Frm_HinkaiDataDisp::Cmd_Requery_Click);
    connect(Cmd_HinkaiGraph, &QPushButton::clicked, this, &Frm_HinkaiDataDisp::Cmd_HinkaiGraph_Click);
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    connect(Cmd_Save_Normal, &QPushButton::clicked, this, &Frm_HinkaiDataDisp::Cmd_Save_Normal_Click);
    connect(Cmd_Save_Advance, &QPushButton::clicked, this, &Frm_HinkaiDataDisp::Cmd_Save_Advance_Click);
    connect(Cmd_InputCsv, &QPushButton::clicked, this, &Frm_HinkaiDataDisp::Cmd_InputCsv_Click);
    connect(Cmd_OutputCsv, &QPushButton::clicked, this, &Frm_HinkaiDataDisp::Cmd_OutputCsv_Click);
    connect(Cmd_OutputHL7, &QPushButton::clicked, this, &Frm_HinkaiDataDisp::Cmd_OutputHL7_Click);
    // The clicked signal comes from the user only, not from setChecked, so filling the box from
    // the settings does not count as a change. G_TZ_TYPE changes at once, before any save; the
    // destructor reads the stored value back if no save follows.
    connect(Chk_TZType, &QCheckBox::clicked, this, [this] {
        G_TZ_TYPE = Chk_TZType->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        S_TimeZone_Disp(F_TimeZoneControls_Get(*this));
        S_ZoneSettings_Changed();
    });
    for (QRadioButton *o : Opt_SMBG_UpType)
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // Switching from one button to the other sends toggled twice, once for each. Only the
            // button that went on is handled, so the setting is written once.
            if (!on)
                return;
            G_SMBG_UP_TYPE = Opt_SMBG_UpType[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
            S_ZoneSettings_Changed();
        });
    // textEdited reports typing only, while textChanged would also fire when S_TimeZone_Disp fills
    // the boxes and would mark untouched settings as changed.
    for (QLineEdit *e : ImTime_TZ1)
        connect(e, &QLineEdit::textEdited, this, &Frm_HinkaiDataDisp::S_ZoneSettings_Changed);
    for (QLineEdit *e : ImTime_TZ2)
        connect(e, &QLineEdit::textEdited, this, &Frm_HinkaiDataDisp::S_ZoneSettings_Changed);
    connect(VsFGrid01, &QTableWidget::cellClicked, this, &Frm_HinkaiDataDisp::VsFGrid01_Click);
    connect(VsFGrid01, &QTableWidget::cellDoubleClicked, this, &Frm_HinkaiDataDisp::VsFGrid01_DblClick);
    connect(Timer1, &QTimer::timeout, this, &Frm_HinkaiDataDisp::Timer1_Timer);

    Form_Load();
}

// The flag is down after a successful Cmd_Save_Advance_Click, so the globals are then left alone.
// A normal save leaves it up, and the settings are still read back here.
Frm_HinkaiDataDisp::~Frm_HinkaiDataDisp()
{
    // Zone settings changed here and not saved go with the window: a later save must not write them.
    if (m_blnZoneChanged)
        F_Reported_Run([] {
            S_Config_Read();
            S_TimeZone_Read();
        }, T_DbWork::Read);
}

// Sets the texts first and the fonts afterwards. Japanese returns early and keeps the fonts the
// controls were made with; the other languages get G_FONT_NAME_1 and G_FONT_SIZE_1. Widths that
// depend on text or font are fitted by Form_Load after this call.
void Frm_HinkaiDataDisp::S_HinkaiDispTexts_Set()
{
    setWindowTitle(L_F_HINKAI_DATA_DISP_FRM_CAPTION_1);
    Frame_TimeZone->setTitle(L_F_EDIT_PATIENT_INF_FRAME_TIMEZONE_1);
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02);
    Lbl_Period->setText(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1);
    const std::array<QString, 5> zones = F_HinkaiZoneNames_Get();
    for (int i = 0; i < 5; ++i)
        Lbl_TzName1[i]->setText(zones[size_t(i)]);
    Lbl_TzName2[0]->setText(L_C_COMMON_Aft_Bfast_2);
    Lbl_TzName2[1]->setText(L_C_COMMON_Aft_Lunch_2);
    Lbl_TzName2[2]->setText(L_C_COMMON_Aft_Dinner_2);
    Lbl_DataReflection->setText(L_F_EDIT_PATIENT_INF_LBL_DATA_REFLECTION);
    Chk_TZType->setText(L_F_EDIT_PATIENT_INF_OPT_TZ_TYPE_2);
    Chk_HL7Output->setText(L_F_HINKAI_DATA_DISP_CHK_HL7_OUTPUT_1);
    Opt_SMBG_UpType[0]->setText(L_F_EDIT_PATIENT_INF_OPT_SMBG_UP_TYPE_1);
    Opt_SMBG_UpType[1]->setText(L_F_EDIT_PATIENT_INF_OPT_SMBG_UP_TYPE_2);
    Cmd_Requery->setText(L_F_HINKAI_DATA_DISP_CMD_REQUERY_1);
    Cmd_Print->setText(L_F_HINKAI_DATA_DISP_CMD_PRINT_1);
    Cmd_Close->setText(L_F_HINKAI_DATA_DISP_CMD_CLOSE_1);
    Cmd_HinkaiGraph->setText(L_F_HINKAI_DATA_DISP_CMD_HINKAI_GRAPH1);
    Cmd_InputCsv->setText(L_F_HINKAI_DATA_DISP_CMD_CSV_INPUT_1);
    Cmd_OutputCsv->setText(L_F_HINKAI_DATA_DISP_CMD_CSV_OUTPUT_1);
    Cmd_Save_Normal->setText(L_F_HINKAI_DATA_DISP_Cmd_Save_1);
    Cmd_Save_Advance->setText(L_F_HINKAI_DATA_DISP_Cmd_Save_2);
    Cmd_OutputHL7->setText(L_F_HINKAI_DATA_DISP_CMD_HL7_OUTPUT_1);
    Lbl_Kikan->setText(G_PERIOD_CHAR_1);
    for (QLabel *l : Lbl_Nami1)
        l->setText(G_PERIOD_CHAR_2);
    for (QLabel *l : Lbl_Nami2)
        l->setText(G_PERIOD_CHAR_2);
    // Builds one text of numbered entries separated by bars; with the names A and B it would begin
    // "#1;A|#2;B". It is cleared first so that a second call does not append to the old list.
    m_strZoneList.clear();
    for (int i = 0; i < 5; ++i)
        m_strZoneList += (i ? QStringLiteral("|#") : QStringLiteral("#")) + QString::number(i + 1) + QLatin1Char(';') +
                         zones[size_t(i)];

    if (G_Language == QLatin1String("Japanese")) {
        Txt_PatientNM->hide();
        return;
    }
    // findChildren reaches children at every depth, the fields inside the frames included, but not
    // the window itself, which therefore gets the font in a call of its own.
    for (QWidget *w : findChildren<QWidget *>())
        S_ControlFont_Set(w, G_FONT_NAME_1, double(G_FONT_SIZE_1));
    S_ControlFont_Set(this, G_FONT_NAME_1, double(G_FONT_SIZE_1));
    for (T_DateInput *d : {ImDate_SDate, ImDate_EDate})
        d->S_Format_Set(L_S_DATE_FORMAT_IMPUTMAN_01, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_WEEK_TITLES_01);
    VsFGrid02->resize(VsFGrid02->width(), F_Twips(1975));
    // Polish moves the patient number to the right to clear the longer caption, sets the CSV
    // buttons one point smaller, and puts the read-only box exactly where the name label was.
    if (G_Language == QLatin1String("Polish")) {
        Lbl_Patient01->adjustSize();
        Lbl_Patient02->adjustSize();
        Lbl_PatientID->move(F_Twips(705), Lbl_PatientID->y());
        for (QPushButton *b : {Cmd_InputCsv, Cmd_OutputCsv})
            S_ControlFont_Set(b, QString(), double(G_FONT_SIZE_1) - 1);
        Txt_PatientNM->move(Lbl_PatientNM->pos());
        Lbl_PatientNM->hide();
    } else {
        Txt_PatientNM->hide();
    }
}

// Gives false at the first failed read and leaves m_opened unset, which makes
// F_HinkaiDataDisp_Open drop the window. The settings must be read before the controls and the
// grid are filled, since both show them.
bool Frm_HinkaiDataDisp::Form_Load()
{
    S_HinkaiDispTexts_Set();
    S_DateRow_Fit({ImDate_SDate, Lbl_Kikan, ImDate_EDate, Cmd_Requery});
    for (QPushButton *b : {Cmd_HinkaiGraph, Cmd_Save_Normal, Cmd_Save_Advance})
        S_Caption_Wrap(b); // in the font the language gave them
    S_Form_Center(this, 150);
    // A read that another PC's lock outlasted ends the load after its one box (the reads after it
    // would wait and say so again): the window would show zones and readings it did not read.
    if (!(S_Patient_Read() && S_Config_Read() && S_GraphJB_Read() && S_TimeZone_Read()))
        return false;
    // m_blnLoaded stays down while the controls are filled: selecting the radio button below sends
    // toggled, and S_ZoneSettings_Changed must not take that for a user's change.
    m_blnLoaded = m_blnGridChanged = m_blnZoneChanged = false;
    Timer1->start(500);
    // The window keeps its own patient number and passes it to loads and saves, so they do not
    // follow G_PATIENT_ID if that changes while the window is open.
    m_patientId = G_PATIENT_ID;
    S_PatientLabels_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM);
    G_HinkaiPeriodStart = G_SmbgPeriodStart;
    G_HinkaiPeriodEnd = G_SmbgPeriodEnd;
    ImDate_SDate->S_Date_Set(F_StoredDay_Get(G_HinkaiPeriodStart));
    ImDate_EDate->S_Date_Set(F_StoredDay_Get(G_HinkaiPeriodEnd));
    Opt_SMBG_UpType[G_SMBG_UP_TYPE == QLatin1String("1") ? 1 : 0]->setChecked(true);
    S_TimeZone_Disp(F_TimeZoneControls_Get(*this));
    // Both grids must be set up before the load: it writes into the summary items that
    // S_HinkaiGrid02_Init creates and does not create them itself.
    S_HinkaiGrid01_Init();
    S_HinkaiGrid02_Init();
    S_Period_FromInputs();
    // The load may raise the global end day to the latest measuring day it read. The old value is
    // kept so that the end input is changed only in that case; otherwise the input would show a
    // shorter period than the grid holds.
    const QString shownEnd = G_HinkaiPeriodEnd;
    if (!S_HinkaiData_Load())
        return false;
    if (G_HinkaiPeriodEnd != shownEnd)
        ImDate_EDate->S_Date_Set(F_StoredDay_Get(G_HinkaiPeriodEnd));
    // The box is visible in Japanese only but is ticked in every language. Since S_AfterSave looks
    // at the tick and not at the visibility, the other languages write HL7 after each successful
    // save whenever the setting is "1".
    if (G_HL7_OUTPUT_FLG == QLatin1String("1")) {
        Chk_HL7Output->setVisible(G_Language == QLatin1String("Japanese"));
        Chk_HL7Output->setChecked(true);
        Cmd_OutputHL7->show();
    }
    S_BackColor_Set(Cmd_Save_Normal, F_VbColor(kButton));
    S_BackColor_Set(Cmd_Save_Advance, F_VbColor(kButton));
    m_blnGridChanged = m_blnZoneChanged = false;
    // Raised only now, after the last control was filled; from here on a change of the zone
    // settings counts as the user's.
    m_blnLoaded = true;
    m_opened = true;
    return true;
}

// Both days become eight-digit texts, the form in which F_HinkaiData_Load and the save take them.
// It must run before a load, because S_HinkaiData_Load takes the period from these globals and not
// from the inputs.
void Frm_HinkaiDataDisp::S_Period_FromInputs()
{
    G_HinkaiPeriodStart = ImDate_SDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd"));
    G_HinkaiPeriodEnd = ImDate_EDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd"));
}

// Every change of a zone time, the zone type or the reflection choice ends here. The guard ignores
// what Form_Load sets itself.
void Frm_HinkaiDataDisp::S_ZoneSettings_Changed()
{
    if (m_blnLoaded)
        m_blnZoneChanged = true;
}

void Frm_HinkaiDataDisp::S_HinkaiGrid01_Init()
{
    QTableWidget *g = VsFGrid01;
    // Rows are addressed by number while they are filled and edited; with sorting on, a table may
    // move a row as soon as one of its cells is set.
    g->setSortingEnabled(false);
    g->setColumnCount(12);
    g->setRowCount(0);
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // A key typed into a selected zone cell opens its list and picks the zone it starts.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                       | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    g->setItemDelegateForColumn(2, new ZoneDelegate(this));
    if (G_Language == QLatin1String("Japanese"))
        S_ControlFont_Set(g, QStringLiteral("ＭＳ Ｐゴシック"), 9);
    const QString heads[11] = {L_F_SMBG_DATA_DISP_D_COL1_01_1, L_F_DATA_RECEIVE_2_GRID_02, L_F_DATA_RECEIVE_2_GRID_07,
                               L_F_HINKAI_DATA_DISP_COL_1_02,  L_F_HINKAI_DATA_DISP_COL_1_03, L_F_HINKAI_DATA_DISP_COL_1_04,
                               L_F_HINKAI_DATA_DISP_COL_1_05,  L_F_HINKAI_DATA_DISP_COL_1_06, L_F_HINKAI_DATA_DISP_COL_1_07,
                               L_F_HINKAI_DATA_DISP_COL_1_08,  L_F_HINKAI_DATA_DISP_COL_1_09};
    const int widths[11] = {kDayColumnTwips, 660, 1200, 1200, 480, 630, 1140, 690, 630, 600, 1200};
    // Eleven headers for twelve columns: the last one is hidden and gets an empty label.
    QStringList labels(std::begin(heads), std::end(heads));
    labels << QString();
    g->setHorizontalHeaderLabels(labels);
    g->horizontalHeader()->setMinimumHeight(F_Twips(480)); // the two merged header rows
    // Long headers wrap onto the second header row, as the merged pair of rows shows them.
    g->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
    for (int c = 0; c < 11; ++c)
        g->setColumnWidth(c, F_Twips(widths[c]));
    // Hidden columns still hold their texts. Column 11 carries the sequence value that
    // F_SaveRows_Get hands to the save, so it must not be removed.
    g->setColumnHidden(4, true);
    g->setColumnHidden(11, true);
    // Qt raises a row height to the header's minimum section size. Without this line the 230 twips
    // asked for in S_HinkaiData_Load could come out taller with the language's font.
    if (G_Language != QLatin1String("Japanese"))
        g->verticalHeader()->setMinimumSectionSize(F_Twips(230));
}

// Creates the items of both columns once; each later load only replaces the texts of column 1. The
// order of the six labels must match the order of the summary texts from F_HinkaiData_Load.
void Frm_HinkaiDataDisp::S_HinkaiGrid02_Init()
{
    QTableWidget *g = VsFGrid02;
    g->setColumnCount(2);
    g->setRowCount(6);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The summary always shows all its rows: a scroll bar would cover the last one.
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // rows keep their design height whatever the language's font asks of the hidden header
    g->verticalHeader()->setMinimumSectionSize(1);
    g->setHorizontalHeaderLabels({QStringLiteral(" "), L_F_SMBG_DATA_DISP_D_COL2_01_1});
    g->setColumnWidth(0, F_Twips(1110));
    g->horizontalHeader()->setStretchLastSection(true);
    const QString shortLabels[6] = {L_F_SMBG_DATA_DISP_D_COL2_02_1, L_F_SMBG_DATA_DISP_D_COL2_03_1,
                                    L_F_SMBG_DATA_DISP_D_COL2_04_1, L_F_SMBG_DATA_DISP_D_COL2_05_1,
                                    L_F_SMBG_DATA_DISP_D_COL2_06_1, L_F_SMBG_DATA_DISP_D_COL2_07_1};
    for (int r = 0; r < 6; ++r) {
        auto *it = new QTableWidgetItem(shortLabels[r]);
        it->setTextAlignment(Qt::AlignCenter);
        g->setItem(r, 0, it);
        auto *v = new QTableWidgetItem;
        v->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        g->setItem(r, 1, v);
        // Six rows of 250 twips take 1500 of the grid's 1975, which leaves 475 for the header and
        // the frame. With the scroll bars off, taller rows would be cut at the bottom.
        g->setRowHeight(r, F_Twips(250));
    }
}

// Fills the grid even when the read failed, with the rows that arrived until then, and passes the
// failure on as its result. Unsaved edits in the grid are lost, so callers ask first or have just
// saved.
bool Frm_HinkaiDataDisp::S_HinkaiData_Load()
{
    QList<T_HinkaiGridRow> rows;
    std::array<QString, 6> summary;
    const bool read = F_HinkaiData_Load(m_patientId, G_HinkaiPeriodStart, G_HinkaiPeriodEnd, rows, summary);
    QTableWidget *g = VsFGrid01;
    // Going through zero deletes the old items, so no colour, key or bold font of an earlier row
    // survives into the new ones.
    g->setRowCount(0);
    g->setRowCount(int(rows.size()));
    const bool japanese = G_Language == QLatin1String("Japanese");
    for (int i = 0; i < rows.size(); ++i) {
        const T_HinkaiGridRow &r = rows[i];
        for (int c = 0; c < 12; ++c) {
            auto *it = new QTableWidgetItem(r.Cols[size_t(c)]);
            // Only the zone column can be edited. Columns 6 and 10 change through VsFGrid01_Click,
            // which toggles their texts.
            Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (c == 2)
                f |= Qt::ItemIsEditable;
            it->setFlags(f);
            // Columns 0 and 1 are centred in Japanese and left-aligned otherwise, column 3 is
            // right-aligned, columns 4 to 10 are centred, and 2 and 11 are left-aligned.
            const bool centred = c == 0 || c == 1 ? japanese : (c >= 5 && c <= 10) || c == 4;
            const Qt::Alignment h = c == 3 ? Qt::Alignment(Qt::AlignRight) : centred ? Qt::Alignment(Qt::AlignHCenter) : Qt::Alignment(Qt::AlignLeft);
            it->setTextAlignment(h | Qt::AlignVCenter);
            g->setItem(i, c, it);
        }
        // The save works on these keys and not on the shown texts, which depend on the language.
        // Columns 0 to 3 carry the day, the time, the zone number and the glucose in its stored
        // unit.
        g->item(i, 0)->setData(kKeyRole, r.MeasDay);
        g->item(i, 1)->setData(kKeyRole, r.MeasTime);
        g->item(i, 2)->setData(kKeyRole, int(r.Zone));
        g->item(i, 3)->setData(kKeyRole, int(r.Glucose));
        for (int c : {0, 1})
            g->item(i, c)->setBackground(F_VbColor(r.DayBack));
        g->item(i, 6)->setBackground(F_VbColor(0xC0FFFF));
        // A meal-time event has the glucose -1 and no value to colour.
        if (r.Glucose != -1)
            g->item(i, 3)->setBackground(F_VbColor(r.ValueBack));
        if (r.Hypo) {
            g->item(i, 3)->setForeground(F_VbColor(0xFF0000));
            QFont f = g->item(i, 3)->font();
            f.setBold(true);
            g->item(i, 3)->setFont(f);
        }
        if (r.UserZone)
            g->item(i, 2)->setBackground(F_VbColor(kUserZone));
        // Painted last, so it covers the value, after-meal and zone colours set above. A meal-time
        // row therefore never counts as having a zone set by hand when F_SaveRows_Get reads the
        // colour.
        if (r.MealTime)
            for (int c = 2; c <= 10; ++c)
                g->item(i, c)->setBackground(F_VbColor(kMealTime));
        g->setRowHeight(i, F_Twips(japanese ? 240 : 230));
    }
    for (int r = 0; r < 6; ++r)
        VsFGrid02->item(r, 1)->setText(summary[size_t(r)]);
    // A weekday's name may be longer than the design gave room for (the locale's names, a wider
    // font): the day column grows to its widest day, never below its design width.
    g->resizeColumnToContents(0);
    g->setColumnWidth(0, std::max(g->columnWidth(0), F_Twips(kDayColumnTwips)));
    // Brings the last row into view; an empty grid has no item to scroll to.
    if (g->rowCount() > 0)
        g->scrollToItem(g->item(g->rowCount() - 1, 0));
    return read;
}

// Decides by the mark text now in the grid, so unsaved clicks count too. Meal-time events,
// temperature rows and both kinds of deleted rows keep their zone.
bool Frm_HinkaiDataDisp::F_ZoneEdit_Allowed(int row) const
{
    const QString mark = cellText(VsFGrid01, row, 10).trimmed();
    return mark != L_C_COMMON_MEAL_TIME_1 && mark != L_C_COMMON_Temperature_1 && mark != L_C_COMMON_Delete_1 &&
           mark != L_C_COMMON_Delete_2;
}

namespace {
// Works out the zone from the row's shown time and its stored day, using the zone settings in
// force. A time or day that makes F_TimeZone_Get throw gives 0, which no zone equals.
short computedZone(const QTableWidget *g, int row)
{
    QString storage;
    try {
        return F_TimeZone_Get(cellText(g, row, 1), g->item(row, 0)->data(kKeyRole).toString(), storage);
    } catch (const std::exception &) {
        return 0;
    }
}
} // namespace

// Keeps the key and the shown name in step. The zone must be 1 to 5, as it indexes the five names
// directly; both callers see to the lower bound before they call.
void Frm_HinkaiDataDisp::S_Zone_Set(int row, short zone)
{
    QTableWidgetItem *it = VsFGrid01->item(row, 2);
    it->setData(kKeyRole, int(zone));
    it->setText(F_HinkaiZoneNames_Get()[size_t(zone - 1)]);
}

// Compares the chosen zone with the one the time would give. If the time gives 2, choosing 2 makes
// the cell white and removes a zone-change mark, while choosing 3 makes it green and writes that
// mark over whatever stood there. Where no zone can be computed, every choice counts as set by
// hand.
void Frm_HinkaiDataDisp::S_ZoneEdit_After(int row, short zone)
{
    if (row < 0 || row >= VsFGrid01->rowCount())
        return;
    S_Zone_Set(row, zone);
    QTableWidgetItem *mark = VsFGrid01->item(row, 10);
    if (zone == computedZone(VsFGrid01, row)) {
        VsFGrid01->item(row, 2)->setBackground(F_VbColor(kWhite));
        if (mark->text() == L_C_COMMON_CHANGE_TIMEZONE_1)
            mark->setText(QString());
    } else {
        VsFGrid01->item(row, 2)->setBackground(F_VbColor(kUserZone));
        mark->setText(L_C_COMMON_CHANGE_TIMEZONE_1);
    }
    m_blnGridChanged = true;
}

// Toggles the after-meal mark in column 6 and the deletion mark in column 10; clicks in other
// columns do nothing here. Meal-time rows are left alone.
void Frm_HinkaiDataDisp::VsFGrid01_Click(int row, int col)
{
    if (row < 0 || row >= VsFGrid01->rowCount())
        return;
    QTableWidgetItem *mark = VsFGrid01->item(row, 10);
    if (mark->text() == L_C_COMMON_MEAL_TIME_1)
        return;
    QTableWidgetItem *cell = VsFGrid01->item(row, col);
    if (col == 6) {
        // A row that carries the before-meal mark cannot get the after-meal mark as well.
        if (cellText(VsFGrid01, row, 5).trimmed() == G_AFTERMEAL_MARK_1)
            return;
        cell->setText(cell->text().isEmpty() ? G_AFTERMEAL_MARK_2 : QString());
    } else if (col == 10) {
        // An empty or zone-change mark becomes L_C_COMMON_Delete_2, and a second click empties it
        // again. Other marks are emptied too, except L_C_COMMON_Delete_1, which a click cannot
        // change.
        const QString t = mark->text().trimmed();
        if (t == L_C_COMMON_Delete_1)
            return;
        if (t.isEmpty() || t == L_C_COMMON_CHANGE_TIMEZONE_1) {
            mark->setText(L_C_COMMON_Delete_2);
            VsFGrid01->item(row, 2)->setBackground(F_VbColor(kWhite)); // the zone change is dropped
        } else {
            mark->setText(QString());
        }
    } else {
        return;
    }
    m_blnGridChanged = true;
    // Shows that the cell was touched, whether its mark was set or removed, and lasts until the
    // next load. It is the hand-set zone's colour, but the save tests it in column 2 only.
    cell->setBackground(F_VbColor(kUserZone));
}

// A double click on the time gives the row back the zone its time stands for. With zone 3 set by
// hand and 2 computed, the row returns to 2, turns white and loses its zone-change mark. Nothing
// happens if no zone can be computed or the row already has it.
void Frm_HinkaiDataDisp::VsFGrid01_DblClick(int row, int col)
{
    if (col != 1 || row < 0 || row >= VsFGrid01->rowCount())
        return;
    const short zone = computedZone(VsFGrid01, row);
    if (zone < 1 || zone == VsFGrid01->item(row, 2)->data(kKeyRole).toInt())
        return;
    S_Zone_Set(row, zone);
    VsFGrid01->item(row, 2)->setBackground(F_VbColor(kWhite));
    if (VsFGrid01->item(row, 10)->text() == L_C_COMMON_CHANGE_TIMEZONE_1)
        VsFGrid01->item(row, 10)->setText(QString());
    m_blnGridChanged = true;
}

// Hands over every row, changed or not and deleted ones included; the mark text tells the save
// which is which. Reads the grid as it stands, so it must run before the reload that follows a
// save.
QList<T_HinkaiSaveRow> Frm_HinkaiDataDisp::F_SaveRows_Get() const
{
    QList<T_HinkaiSaveRow> out;
    const QTableWidget *g = VsFGrid01;
    for (int r = 0; r < g->rowCount(); ++r) {
        T_HinkaiSaveRow s;
        s.MeasDay = g->item(r, 0)->data(kKeyRole).toString();
        // Keeps at most the last five characters, the length of "hh:nn"; a shorter time stays
        // whole.
        s.Time = cellText(g, r, 1).trimmed().right(5);
        s.Zone = short(g->item(r, 2)->data(kKeyRole).toInt());
        // The colour is the only place where the grid records a hand-set zone, which is why the
        // handlers paint the cell white when such a zone is dropped.
        s.UserZone = backIs(g->item(r, 2), kUserZone);
        s.Glucose = short(g->item(r, 3)->data(kKeyRole).toInt());
        s.BeforeMeal = cellText(g, r, 5);
        s.AfterMeal = cellText(g, r, 6);
        s.MealAmount = cellText(g, r, 8);
        s.MarkText = cellText(g, r, 10);
        s.Seq = cellText(g, r, 11);
        out << s;
    }
    return out;
}

// Mode 0 comes from the normal save and mode 1 from the one that also stored new zone settings.
// The progress object lives until the save returns.
bool Frm_HinkaiDataDisp::S_Hinkai_DataSave(int mode)
{
    ProgressTask progress(this);
    return F_Hinkai_DataSave(F_SaveRows_Get(), mode, m_patientId, G_HinkaiPeriodStart, G_HinkaiPeriodEnd, &progress);
}

// Runs only after a successful save, with the wait cursor still set by the caller. The reload
// replaces the edited grid with what is now stored, and only then do the flags go down.
void Frm_HinkaiDataDisp::S_AfterSave(bool advance)
{
    S_Period_FromInputs();
    S_HinkaiData_Load();
    if (G_MenuWindowHooks().dayTableRequery)
        G_MenuWindowHooks().dayTableRequery();
    S_BackColor_Set(Cmd_Save_Normal, F_VbColor(kButton));
    m_blnGridChanged = false;
    // A normal save does not store the zone settings, so their flag stays up and the second button
    // goes on blinking.
    if (advance) {
        S_BackColor_Set(Cmd_Save_Advance, F_VbColor(kButton));
        m_blnZoneChanged = false;
    }
    // Ends the caller's wait cursor before the message box, which waits for the user. Qt stacks
    // override cursors, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_03, vbInformation);
    if (Chk_HL7Output->isChecked() && G_HL7_OUTPUT_FLG == QLatin1String("1"))
        S_HinkaiHL7_Output();
}

// Does nothing, without a message, while the grid is unchanged. On failure the flag stays up, so
// the edits remain in the grid and can be saved again.
void Frm_HinkaiDataDisp::Cmd_Save_Normal_Click()
{
    if (!m_blnGridChanged || !F_PatientCurrent_Check(m_patientId))
        return;
    if (VsFGrid01->rowCount() == 0) {
        F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_02, vbExclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!S_Hinkai_DataSave(0)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    S_AfterSave(false);
}

// Needs changed zone settings, not changed rows; edits in the grid are saved along with them. The
// times are checked before any global is overwritten.
void Frm_HinkaiDataDisp::Cmd_Save_Advance_Click()
{
    if (!m_blnZoneChanged || !F_PatientCurrent_Check(m_patientId))
        return;
    if (VsFGrid01->rowCount() == 0) {
        F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_02, vbExclamation);
        return;
    }
    if (!F_TimeZone_Check(F_TimeZoneControls_Get(*this))) {
        F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_04, vbExclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The two write calls below take no arguments, so the typed times go into the globals first.
    // If storing fails the globals keep them, but the flag stays up too, and the destructor then
    // reads the stored ones back.
    for (int i = 0; i < 5; ++i)
        G_ZoneTime[size_t(i)] = ImTime_TZ1[i]->text();
    for (int j = 0; j < 3; ++j)
        G_ZoneAfterTime[size_t(j)] = ImTime_TZ2[j]->text();
    // The zones and the after-meal times stand or fall together, under the window's patient: a
    // failure (or a patient deleted on another PC) is told once and the readings are not stored.
    const bool stored = F_Reported_Run([this] {
        S_PatientTransaction_Run(m_patientId, [] {
            S_TimeZoneRow_Write();
            S_ConfigRow_Write();
        });
    });
    // The readings are saved only once the settings are stored, since mode 1 belongs to the new
    // zones.
    if (!stored || !S_Hinkai_DataSave(1)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    S_AfterSave(true);
}

// Asks only about edits in the grid, because only these are lost by the reload; changed zone
// settings stay and their button goes on blinking. Start and end may be the same day. If the start
// lies after the end, both inputs return to the period in the globals and nothing is loaded.
void Frm_HinkaiDataDisp::Cmd_Requery_Click()
{
    if (m_blnGridChanged &&
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_02, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    if (ImDate_SDate->F_Date_Get() > ImDate_EDate->F_Date_Get()) {
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_03, vbExclamation);
        ImDate_SDate->S_Date_Set(F_StoredDay_Get(G_HinkaiPeriodStart));
        ImDate_EDate->S_Date_Set(F_StoredDay_Get(G_HinkaiPeriodEnd));
        ImDate_SDate->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    S_Period_FromInputs();
    S_HinkaiData_Load();
    S_BackColor_Set(Cmd_Save_Normal, F_VbColor(kButton));
    m_blnGridChanged = false;
    QApplication::restoreOverrideCursor();
}

// The count comes from the last load, and so do the readings the graph draws; unsaved edits in the
// grid are not among them.
void Frm_HinkaiDataDisp::Cmd_HinkaiGraph_Click()
{
    if (G_HinkaiDataCount <= 0) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return;
    }
    if (G_MenuWindowHooks().hinkaiGraph)
        G_MenuWindowHooks().hinkaiGraph();
}

// Gives false without printing when no printer is set or no reading was loaded. The routine gets
// the two grids themselves, so it sees unsaved edits; it stays empty if no list print is hooked
// in.
bool Frm_HinkaiDataDisp::Cmd_Print_Click()
{
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_PRINTER_1, vbExclamation);
        return false;
    }
    if (G_HinkaiDataCount == 0) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return false;
    }
    std::function<bool()> routine;
    if (G_MenuWindowHooks().hinkaiListPrint)
        routine = [this] { return G_MenuWindowHooks().hinkaiListPrint(VsFGrid01, VsFGrid02); };
    return F_Print_Run(QStringLiteral("Frm_HinkaiDataDisp"), routine);
}

// Each tick swaps the colour, so at 500 ms a full blink takes a second. A button whose flag went
// down is no longer touched and would keep the colour it had, which is why the save and requery
// steps set the plain colour themselves.
void Frm_HinkaiDataDisp::Timer1_Timer()
{
    auto blink = [](QPushButton *b) {
        const bool plain = b->palette().color(QPalette::Button) == F_VbColor(kButton);
        S_BackColor_Set(b, F_VbColor(plain ? kBlink : kButton));
    };
    if (m_blnGridChanged)
        blink(Cmd_Save_Normal);
    if (m_blnZoneChanged)
        blink(Cmd_Save_Advance);
}

// Anything but Yes keeps the window open, and No is the default button. The graph window is
// unloaded along with this one. Unloading this window is left to FormUnloadLater, as this handler
// is still running inside it.
void Frm_HinkaiDataDisp::closeEvent(QCloseEvent *e)
{
    if ((m_blnGridChanged || m_blnZoneChanged) &&
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_01, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) {
        e->ignore();
        return;
    }
    if (G_MenuWindowHooks().hinkaiGraphUnload)
        G_MenuWindowHooks().hinkaiGraphUnload();
    Timer1->stop();
    e->accept();
    FormUnloadLater(this);
}

// Shared by the button and by S_AfterSave. It passes the patient and the period, not the grid's
// rows, and stops if the disk check gives anything but 0.
void Frm_HinkaiDataDisp::S_HinkaiHL7_Output()
{
    if (G_HL7_OUTPUT_FLG != QLatin1String("1"))
        return;
    if (F_Hl7Disk_Check(G_HL7_SAVE_PATH) != 0)
        return;
    F_HinkaiHL7_Output(m_patientId, G_HinkaiPeriodStart, G_HinkaiPeriodEnd);
}

void Frm_HinkaiDataDisp::Cmd_OutputHL7_Click()
{
    if (VsFGrid01->rowCount() == 0) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return;
    }
    // The grid is not what gets written, so unsaved changes would be missing from the output; the
    // user decides whether to go on.
    if ((m_blnGridChanged || m_blnZoneChanged) &&
        F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_05, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    S_HinkaiHL7_Output();
}

// A cancelled dialog gives an empty name and ends here. The file is loaded under the window's own
// patient.
void Frm_HinkaiDataDisp::Cmd_InputCsv_Click()
{
    if (!F_PatientCurrent_Check(m_patientId))
        return;
    const QString file = F_FileOpen_Dialog(QString(), QString(), F_CsvFilter_Get());
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_08 + F_NameId_Join(G_PATIENT_NM, G_PATIENT_ID) + QLatin1Char(' ') +
                     L_F_SMBG_DATA_DISP_D_MESSAGE_09,
                 vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    if (G_MenuWindowHooks().csvGluDataLoad)
        G_MenuWindowHooks().csvGluDataLoad(file, m_patientId, 2);
    // Shows the imported readings. With unsaved edits in the grid this asks first, and No keeps
    // the grid as it was before the import.
    Cmd_Requery_Click();
}

// Joins a text, the patient number and today's date with underscores. The number passes through
// F_SafeFileName because it becomes part of a file name.
QString F_HinkaiCsvName_Get()
{
    return L_F_HINKAI_DATA_DISP_MESSAGE_01 + QLatin1Char('_') + F_SafeFileName(G_PATIENT_ID) + QLatin1Char('_') +
           F_Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".CSV");
}

void Frm_HinkaiDataDisp::Cmd_OutputCsv_Click()
{
    if (VsFGrid01->rowCount() == 0) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return;
    }
    const QString file = F_FileSave_Dialog(QString(), F_HinkaiCsvName_Get(), F_CsvFilter_Get());
    if (file.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The period comes from the date inputs as they stand now, which may differ from the loaded
    // one if they were changed without a requery.
    const QString text = F_CsvHinkaiText_Get(ImDate_SDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd")),
                                             ImDate_EDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd")));
    QString reason;
    // Gives 0 on success; otherwise the reason goes into the error box. The text is closed with a
    // line end and encoded before it is written.
    const int error = F_FileWhole_Write(file, F_SysEncode(text + QStringLiteral("\r\n")), reason);
    QApplication::restoreOverrideCursor();
    if (error) {
        S_Error_Show(error, reason);
        return;
    }
    F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_05, vbInformation);
}

// Gives the window, or null when a new one could not load its data, so callers must test the
// result. The window is shown only after its load succeeded and never appears half filled.
QWidget *F_HinkaiDataDisp_Open()
{
    // An open table goes through its own closing, which asks about unsaved changes; kept, it
    // stays as it is and comes to the front.
    if (!FormClose<Frm_HinkaiDataDisp>()) {
        Frm_HinkaiDataDisp &open = FormOf<Frm_HinkaiDataDisp>();
        open.raise();
        open.activateWindow();
        return &open;
    }
    Frm_HinkaiDataDisp &w = FormOf<Frm_HinkaiDataDisp>();
    // The constructor has already run the load and its failure has been told, so the unusable
    // window is only removed.
    if (!w.F_Opened()) {
        FormUnload<Frm_HinkaiDataDisp>();
        return nullptr;
    }
    w.show();
    return &w;
}
