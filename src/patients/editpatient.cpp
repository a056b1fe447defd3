#include "patients/editpatient.h"
#include "frame/captions.h"
#include "frame/patientwindows.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/slots.h"
#include "frame/textlimit.h"
#include "frame/units.h"
#include "frame/windowtable.h"
#include "patients/patientchecks.h"
#include "patients/patientdelete.h"
#include "patients/patientlock.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/config.h"
#include "records/dbquery.h"
#include "records/graphs.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "records/zones.h"
#include "settings/glulimit.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace {

const QColor kSaveBlue = F_VbColor(0xFFC0C0);
const QColor kSaveRed = F_VbColor(0x8080FF);
const QString kNoProductCode = QStringLiteral("63xxx");

// The product code that leads a serial ("6342-" of "6342-1234567"); the serial "0" of a patient
// without a registered meter stands for itself. A serial number alone carries none, so a piece
// of it is never taken for one.
QString F_SerialProductCode_Get(const QString &serial)
{
    if (serial == G_NO_METER_SERIAL)
        return serial;
    return serial.size() > 5 && serial.at(4) == QLatin1Char('-') ? serial.left(5) : QString();
}

// The product code that a save stores with `serial`. The meter being registered keeps the code it
// reported (`shown`, the label's). Otherwise a serial that carries a code decides, as the
// identification of a meter compares the two: the code that leads it, or "0" for no meter. A
// serial number alone that the user left as it was keeps the code stored with it (the meter
// set-up registers a meter so); one typed alone carries none and is stored without one, unless
// the box showed it as a QM-6331's.
QString F_ProductCode_Get(const QString &shown, const QString &serial, bool registration, bool typed)
{
    if (registration)
        return shown == kNoProductCode ? F_SerialProductCode_Get(serial) : shown;
    const QString carried = F_SerialProductCode_Get(serial);
    if (!carried.isEmpty())
        return carried;
    if (!typed)
        return shown == kNoProductCode ? QString() : shown;
    return shown == QLatin1String("6331-") ? shown : QString();
}

bool unitMgdl() { return G_UNIT_FLG.trimmed().toDouble() != 0; }
bool japanese() { return G_Language == QLatin1String("Japanese"); }

// The date format of the birthday box ("yyyy/mm/dd" style: mm is the month) in Qt's notation.
QString qtDateFormat()
{
    return QString(L_S_DATE_FORMAT_IMPUTMAN_01).replace(QStringLiteral("mm"), QStringLiteral("MM"));
}

QLineEdit *lineBox(QWidget *parent, int l, int t, int w, int h, int maxLen = 0)
{
    auto *e = new QLineEdit(parent);
    e->setGeometry(F_TwipsRect(l, t, w, h));
    if (maxLen > 0)
        e->setMaxLength(maxLen);
    return e;
}

QLineEdit *timeBox(QWidget *parent, int l, int t)
{
    QLineEdit *e = lineBox(parent, l, t, 900, 330);
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setAlignment(Qt::AlignCenter);
    return e;
}

QGroupBox *frame(QWidget *parent, int l, int t, int w, int h)
{
    auto *g = new QGroupBox(parent);
    g->setGeometry(F_TwipsRect(l, t, w, h));
    return g;
}

QRadioButton *option(QWidget *parent, int l, int t, int w)
{
    auto *o = new QRadioButton(parent);
    o->setGeometry(F_TwipsRect(l, t, w, 300));
    return o;
}

// A borderless read-only box that stands in for a label in Polish.
template <class Box> Box *substitute(QWidget *parent, int w, int h)
{
    auto *b = new Box(parent);
    b->resize(F_Twips(w), F_Twips(h));
    b->setReadOnly(true);
    if constexpr (std::is_same_v<Box, QLineEdit>)
        b->setFrame(false);
    else
        b->setFrameShape(QFrame::NoFrame);
    b->setFocusPolicy(Qt::NoFocus);
    // Read as a label: no frame, no field colour, no inner margin.
    b->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    if constexpr (std::is_same_v<Box, QPlainTextEdit>) {
        b->document()->setDocumentMargin(0);
        b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        b->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return b;
}

QComboBox *patientCombo(QWidget *parent, int l, int t, int w)
{
    auto *c = new QComboBox(parent);
    c->setGeometry(F_TwipsRect(l, t, w, 330));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->setMaxVisibleItems(20);
    return c;
}

// The tall CSV button's caption is laid out with runs of blanks where its lines break: each run
// becomes a line break, and longer lines wrap at the button's width. The caption as given stays
// in the button's "caption" property.
void S_CsvCaption_Set(QPushButton *button, const QString &caption)
{
    static const QRegularExpression runs(QStringLiteral(" {2,}"));
    button->setProperty("caption", caption);
    button->findChild<QLabel *>(QStringLiteral("caption"))
        ->setText(caption.trimmed().replace(runs, QStringLiteral("\n")));
}

bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A key that types a character (not Backspace, Enter or another control key).
bool typesCharacter(const QKeyEvent *k)
{
    const QString t = k->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

short clinicLimit(const QString &text)
{
    short v = -1;
    F_Reported_Run([&] { v = F_Short_Get(text); });
    return v;
}

// A limit box's text in the stored unit (whole mg/dL, tenths of mmol/L): the value the limit check
// compared, so that a high limit above its low one stays above it as stored.
short limitStore(const QString &text)
{
    const int v = F_GluLimitStored_Get(text);
    if (v < 0)
        throw TypeMismatch(); // the check refuses such a text before any save
    return static_cast<short>(v);
}

QString limitDisp(short stored)
{
    if (unitMgdl())
        return QString::number(stored);
    return F_Round_Format(stored / 10.0, 1).trimmed();
}

} // namespace

Frm_EditPatientInf::Frm_EditPatientInf()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(13845), F_Twips(8745));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Required data.
    Frame_PatientInf_01 = frame(this, 120, 60, 6720, 3060);
    QWidget *f1 = Frame_PatientInf_01;
    const int r[7] = {300, 690, 1080, 1470, 1830, 2190, 2580};
    Lbl_Patient01 = F_Label_New(f1, 120, r[0] + 30, 1815, 270);
    Cmb_PatientID = patientCombo(f1, 2040, r[0], 2640);
    Lbl_Patient02 = F_Label_New(f1, 120, r[1] + 30, 1815, 270);
    Cmb_PatientNM = patientCombo(f1, 2040, r[1], 4440);
    Lbl_Patient03 = F_Label_New(f1, 120, r[2] + 30, 1815, 270);
    Txt_NameKana = lineBox(f1, 2040, r[2], 3240, 330, 50);
    Lbl_Optional = F_Label_New(f1, 5370, r[2] + 30, 1250, 270);
    Lbl_Optional->setText(QStringLiteral("(Optional)"));
    Lbl_Optional->hide();
    Lbl_MeterNo1 = F_Label_New(f1, 120, r[3] + 30, 1815, 270);
    Txt_Serial = lineBox(f1, 2040, r[3], 2040, 330, 12);
    Lbl_ProductCode = F_Label_New(f1, 4200, r[3] + 30, 900, 270);
    Lbl_ProductCode->hide();
    Lbl_MeterNo2 = F_Label_New(f1, 2040, r[4] + 30, 4575, 270);
    Lbl_Abnormal_Hi = F_Label_New(f1, 120, r[5] + 30, 1815, 270);
    Lbl_Abnormal_Lo = F_Label_New(f1, 120, r[6] + 30, 1815, 270);
    for (int i = 0; i < 2; ++i) {
        const int top = r[5 + i];
        Lbl_Timezone1[i] = F_Label_New(f1, 2040, top + 30, 2055, 270);
        Lbl_Timezone2[i] = F_Label_New(f1, 4800, top + 30, 1200, 270);
        Lbl_Timezone2[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int i = 0; i < 2; ++i) {
        Txt_GluMax[i] = lineBox(f1, i == 0 ? 4140 : 6030, r[5], 600, 330);
        Txt_GluMin[i] = lineBox(f1, i == 0 ? 4140 : 6030, r[6], 600, 330);
        Txt_GluMax[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Txt_GluMin[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Txt_Patient02 = substitute<QLineEdit>(f1, 1815, 270);
    Txt_MeterNo2 = substitute<QLineEdit>(f1, 4575, 270);
    Txt_Abnormal_Hi = substitute<QPlainTextEdit>(f1, 1815, 390);
    Txt_Abnormal_Lo = substitute<QPlainTextEdit>(f1, 1815, 390);
    for (int i = 0; i < 2; ++i)
        Txt_Timezone1[i] = substitute<QLineEdit>(f1, 2055, 270);

    // Optional data.
    Frame_PatientInf_02 = frame(this, 120, 3180, 6720, 4020);
    QWidget *f2 = Frame_PatientInf_02;
    const int q[9] = {300, 690, 1080, 1470, 1860, 2370, 2760, 3150, 3540};
    Lbl_DiabetesType = F_Label_New(f2, 120, q[0] + 30, 1815, 270);
    for (int i = 0; i < 3; ++i)
        Opt_DMType[i] = option(f2, 2040 + i * 1000, q[0] + 15, 960);
    Lbl_MailAddr = F_Label_New(f2, 120, q[1] + 30, 1815, 270);
    Txt_EMail = lineBox(f2, 2040, q[1], 4440, 330, 50);
    Lbl_Sex = F_Label_New(f2, 120, q[2] + 30, 1095, 270);
    Opt_Seibetsu[0] = option(f2, 2040, q[2] + 15, 800);
    Opt_Seibetsu[1] = option(f2, 2880, q[2] + 15, 900);
    Lbl_Birthday = F_Label_New(f2, 3840, q[2] + 30, 880, 270);
    ImDate_Birthday = new T_DateInput(f2);
    ImDate_Birthday->setGeometry(F_TwipsRect(4740, q[2], 1740, 330));
    ImDate_Birthday->S_EmptyAllowed_Set(true);
    ImDate_Birthday->S_Date_Set(QDate());
    Lbl_PostNo = F_Label_New(f2, 120, q[3] + 30, 1815, 270);
    Txt_PostNo = lineBox(f2, 2040, q[3], 1300, 330, 8);
    Lbl_Address = F_Label_New(f2, 120, q[4] + 30, 1815, 270);
    Txt_Address = new QPlainTextEdit(f2);
    Txt_Address->setGeometry(F_TwipsRect(2040, q[4], 4440, 450));
    Txt_Address->setTabChangesFocus(true);
    Lbl_TelNo = F_Label_New(f2, 120, q[5] + 30, 1815, 270);
    Txt_TelNo = lineBox(f2, 2040, q[5], 1800, 330, 13);
    Lbl_AddrName = F_Label_New(f2, 120, q[6] + 30, 1815, 270);
    Txt_RenrakuName = lineBox(f2, 2040, q[6], 4440, 330, 50);
    Lbl_AddrTelNo = F_Label_New(f2, 120, q[7] + 30, 1815, 270);
    Txt_RenrakuTel = lineBox(f2, 2040, q[7], 1800, 330, 13);
    Lbl_AddrRelation = F_Label_New(f2, 120, q[8] + 30, 1815, 270);
    Txt_RenrakuKankei = lineBox(f2, 2040, q[8], 4440, 330, 50);
    Txt_Sex = substitute<QLineEdit>(f2, 1095, 270);
    // The two option rows share their frame: each is a group of its own.
    auto *dmGroup = new QButtonGroup(f2);
    for (QRadioButton *o : Opt_DMType)
        dmGroup->addButton(o);
    auto *sexGroup = new QButtonGroup(f2);
    for (QRadioButton *o : Opt_Seibetsu)
        sexGroup->addButton(o);
    Txt_AddrRelation = substitute<QPlainTextEdit>(f2, 1815, 390);

    // Web-service login (Japanese only) and the last reception (never shown).
    Frame_Orvio = frame(this, 120, 7260, 6720, 720);
    Frame_Orvio->setTitle(QStringLiteral("Ｏｒｖｉｏ情報（任意）"));
    Lbl_OrvioLoginID = F_Label_New(Frame_Orvio, 120, 330, 1815, 270);
    Lbl_OrvioLoginID->setText(QStringLiteral("ログインＩＤ"));
    Txt_OrvioLoginID = lineBox(Frame_Orvio, 2040, 300, 1300, 330, 7);
    Frame1 = frame(this, 120, 7260, 6720, 720);
    Frame1->setTitle(QStringLiteral("メータ受信情報（参照のみ）"));
    Lbl_LastMeterDateTime = F_Label_New(Frame1, 120, 330, 1815, 270);
    Lbl_LastMeterDateTime->setText(QStringLiteral("最終測定日"));
    Txt_LastMeterDateTime = lineBox(Frame1, 2040, 300, 2400, 330);
    Txt_LastMeterDateTime->setAlignment(Qt::AlignCenter);
    Txt_LastMeterDateTime->setEnabled(false);
    Frame1->hide();

    // Every free-text box stops at its column's width while typing.
    const std::pair<QWidget *, const char *> stored[] = {
        {Cmb_PatientID, "PATIENT_ID"},       {Cmb_PatientNM, "PATIENT_NM"}, {Txt_NameKana, "NAME_KANA"},
        {Txt_Serial, "METER_SERIAL"},        {Txt_EMail, "MAIL_ADDR"},      {Txt_PostNo, "POSTNO"},
        {Txt_Address, "ADDRESS"},            {Txt_TelNo, "TELNO"},          {Txt_RenrakuName, "RENRAKU_NAME"},
        {Txt_RenrakuTel, "RENRAKU_TEL"},     {Txt_RenrakuKankei, "RENRAKU_KANKEI"},
    };
    for (const auto &[box, column] : stored)
        S_TextBox_Limit(box, QStringLiteral("INF_PATIENT"), QLatin1String(column),
                        F_PatientColumn_Width(QLatin1String(column)));
    S_TextBox_Limit(Txt_OrvioLoginID, QStringLiteral("INF_ORVIO"), QStringLiteral("ORVIO_ID"), 7);

    // Time zones.
    Frame_TimeZone = frame(this, 6960, 60, 4860, 7920);
    QWidget *tz = Frame_TimeZone;
    Chk_TZType = new QCheckBox(tz);
    Chk_TZType->setGeometry(F_TwipsRect(240, 330, 4400, 300));
    // Rows: each meal's start, then its after-meal start; bedtime and night last.
    const int zoneRow[5] = {0, 2, 4, 6, 7};
    for (int i = 0; i < 5; ++i) {
        const int top = 780 + zoneRow[i] * 420;
        Lbl_TzName1[i] = F_Label_New(tz, 240, top + 30, 1900, 270);
        ImTime_TZ1[i] = timeBox(tz, 2200, top);
        Lbl_Nami1[i] = F_Label_New(tz, 3160, top + 30, 300, 270);
    }
    for (int j = 0; j < 3; ++j) {
        const int top = 780 + (zoneRow[j] + 1) * 420;
        Lbl_TzName2[j] = F_Label_New(tz, 240, top + 30, 1900, 270);
        ImTime_TZ2[j] = timeBox(tz, 2200, top);
        Lbl_Nami2[j] = F_Label_New(tz, 3160, top + 30, 300, 270);
    }
    Frame_ReflectionSMBG = frame(tz, 240, 4260, 4380, 1020);
    Lbl_DataReflection = F_Label_New(Frame_ReflectionSMBG, 120, 270, 4100, 270);
    Opt_SMBG_UpType[0] = option(Frame_ReflectionSMBG, 240, 600, 1800);
    Opt_SMBG_UpType[1] = option(Frame_ReflectionSMBG, 2160, 600, 1800);
    Frame_MealAfterTime = frame(tz, 240, 5400, 4380, 1200);
    Lbl_MealTime = F_Label_New(Frame_MealAfterTime, 120, 270, 4100, 270);
    Lbl_MealAfterTime = F_Label_New(Frame_MealAfterTime, 120, 630, 1800, 270);
    Cmb_MealAfterTime[0] = new QComboBox(Frame_MealAfterTime);
    Cmb_MealAfterTime[0]->setGeometry(F_TwipsRect(1950, 600, 1000, 330));
    Lbl_Nami3[0] = F_Label_New(Frame_MealAfterTime, 2980, 630, 250, 270);
    Cmb_MealAfterTime[1] = new QComboBox(Frame_MealAfterTime);
    Cmb_MealAfterTime[1]->setGeometry(F_TwipsRect(3240, 600, 1000, 330));
    Frame_MealAfterTime->hide();

    // Buttons.
    Cmd_Save = F_Button_New(this, 11940, 120, 1785, 600);
    Cmd_CsvGluData = F_Button_New(this, 11940, 840, 1785, 1100);
    // The tall button wraps its caption, which is laid out with blanks for that.
    auto *csvCaption = new QLabel(Cmd_CsvGluData);
    csvCaption->setObjectName(QStringLiteral("caption"));
    csvCaption->setGeometry(Cmd_CsvGluData->rect().adjusted(4, 4, -4, -4));
    csvCaption->setWordWrap(true);
    csvCaption->setAlignment(Qt::AlignCenter);
    csvCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    Cmd_Delete = F_Button_New(this, 11940, 2060, 1785, 600);
    Cmd_Clear = F_Button_New(this, 11940, 2780, 1785, 600);
    Cmd_Close = F_Button_New(this, 11940, 7380, 1785, 600);
    for (QPushButton *b : {Cmd_CsvGluData, Cmd_Delete, Cmd_Clear, Cmd_Close})
        b->setStyleSheet(QStringLiteral("background:%1;").arg(kSaveBlue.name()));
    S_SaveButton_Paint(kSaveBlue);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    // Events.
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    connect(Cmd_CsvGluData, &QPushButton::clicked, this, [this] { Cmd_CsvGluData_Click(); });
    connect(Cmd_Delete, &QPushButton::clicked, this, [this] { Cmd_Delete_Click(); });
    connect(Cmd_Clear, &QPushButton::clicked, this, [this] { Cmd_Clear_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Cmb_PatientID, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (!m_filling)
            Cmb_PatientID_Click();
    });
    connect(Cmb_PatientNM, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (!m_filling)
            Cmb_PatientNM_Click();
    });
    for (int i = 0; i < 3; ++i)
        connect(Opt_DMType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            G_DM_TYPE = QString::number(i + 1);
            S_Edit_Mark(false);
        });
    for (int i = 0; i < 2; ++i) {
        connect(Opt_Seibetsu[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            G_SEIBETU = QString::number(i + 1);
            S_Edit_Mark(false);
        });
        connect(Opt_SMBG_UpType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            G_SMBG_UP_TYPE = QString::number(i);
            S_Edit_Mark(false);
        });
        connect(Cmb_MealAfterTime[i], QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, i](int pos) {
            if (pos < 0)
                return;
            (i == 0 ? G_MEALTIME_AFTER_1 : G_MEALTIME_AFTER_2) = QString::number(i == 0 ? pos : pos + 1);
            S_Edit_Mark(false);
        });
    }
    connect(Chk_TZType, &QCheckBox::toggled, this, [this](bool on) {
        G_TZ_TYPE = on ? QStringLiteral("1") : QStringLiteral("0");
        S_TimeZone_Disp(F_TimeZoneControls_Get(*this));
        S_Edit_Mark(false);
    });
    // Value changes mark unsaved input (the kana and login boxes mark it on their keys only).
    for (QLineEdit *e : {Txt_Serial, Txt_GluMax[0], Txt_GluMax[1], Txt_GluMin[0], Txt_GluMin[1], Txt_EMail, Txt_PostNo, Txt_TelNo, Txt_RenrakuName, Txt_RenrakuTel, Txt_RenrakuKankei,
                         Txt_LastMeterDateTime, ImTime_TZ1[0], ImTime_TZ1[1], ImTime_TZ1[2], ImTime_TZ1[3],
                         ImTime_TZ1[4], ImTime_TZ2[0], ImTime_TZ2[1], ImTime_TZ2[2]})
        connect(e, &QLineEdit::textChanged, this, [this] { S_Edit_Mark(false); });
    connect(ImDate_Birthday, &T_DateInput::textChanged, this, [this] { S_Edit_Mark(false); });
    connect(Txt_Address, &QPlainTextEdit::textChanged, this, [this] { S_Edit_Mark(false); });
    for (QComboBox *c : {Cmb_PatientID, Cmb_PatientNM})
        connect(c, &QComboBox::editTextChanged, this, [this] { S_Edit_Mark(false); });
    // Codes and numbers take direct keyboard characters, never the input method's.
    for (QWidget *w : std::initializer_list<QWidget *>{Cmb_PatientID, Txt_Serial, Txt_GluMax[0], Txt_GluMax[1],
                                                         Txt_GluMin[0], Txt_GluMin[1], Txt_PostNo, Txt_TelNo,
                                                         Txt_RenrakuTel, Txt_OrvioLoginID, Txt_LastMeterDateTime})
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
    Cmb_PatientID->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);

    // Keys: the Enter chain, the ID cap and the marks of typing.
    for (QObject *o : std::initializer_list<QObject *>{
             Cmb_PatientID->lineEdit(), Cmb_PatientNM->lineEdit(), Txt_NameKana, Txt_Serial, Txt_GluMax[0],
             Txt_GluMax[1], Txt_GluMin[0], Txt_GluMin[1], Txt_EMail, ImDate_Birthday, Txt_PostNo, Txt_Address,
             Txt_TelNo, Txt_RenrakuName, Txt_RenrakuTel, Txt_RenrakuKankei, Txt_OrvioLoginID, ImTime_TZ1[0],
             ImTime_TZ1[1], ImTime_TZ1[2], ImTime_TZ1[3], ImTime_TZ1[4], ImTime_TZ2[0], ImTime_TZ2[1], ImTime_TZ2[2]})
        o->installEventFilter(this);
}

Frm_EditPatientInf::~Frm_EditPatientInf() = default;

// ---- texts and layout of the language ----

void Frm_EditPatientInf::S_EditPatientText_Set()
{
    const bool polish = G_Language == QLatin1String("Polish");
    if (!japanese())
        Frame_Orvio->hide();

    struct Substitute {
        QWidget *box;
        QLabel *label;
        const QString *text;
    };
    const Substitute subs[] = {
        {Txt_Patient02, Lbl_Patient02, &L_F_EDIT_PATIENT_INF_LBL_PATIENT_02},
        {Txt_MeterNo2, Lbl_MeterNo2, &L_F_EDIT_PATIENT_INF_LBL_METER_NO_02},
        {Txt_Abnormal_Hi, Lbl_Abnormal_Hi, &L_F_EDIT_PATIENT_INF_Lbl_Abnormal_Hi},
        {Txt_Abnormal_Lo, Lbl_Abnormal_Lo, &L_F_EDIT_PATIENT_INF_Lbl_Abnormal_Lo},
        {Txt_Timezone1[0], Lbl_Timezone1[0], &L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_1},
        {Txt_Timezone1[1], Lbl_Timezone1[1], &L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_1},
        {Txt_Sex, Lbl_Sex, &L_F_EDIT_PATIENT_INF_LBL_SEX_1},
        {Txt_AddrRelation, Lbl_AddrRelation, &L_F_EDIT_PATIENT_INF_LBL_ADDR_RELATION},
    };
    for (const Substitute &s : subs) {
        if (polish) {
            if (auto *line = qobject_cast<QLineEdit *>(s.box))
                line->setText(*s.text);
            else
                static_cast<QPlainTextEdit *>(s.box)->setPlainText(*s.text);
            s.box->move(s.label->pos());
            s.box->show();
            s.label->hide();
        } else {
            s.box->hide();
        }
    }

    setWindowTitle(L_F_EDIT_PATIENT_INF_FRM_CAPTION_1);
    Frame_PatientInf_01->setTitle(L_F_EDIT_PATIENT_INF_FRAME_PATIENT_INF_1);
    Frame_PatientInf_02->setTitle(L_F_EDIT_PATIENT_INF_FRAME_PATIENT_INF_2);
    Frame_TimeZone->setTitle(L_F_EDIT_PATIENT_INF_FRAME_TIMEZONE_1);
    Lbl_Patient01->setText(L_F_EDIT_PATIENT_INF_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_EDIT_PATIENT_INF_LBL_PATIENT_02);
    Lbl_Patient03->setText(L_F_EDIT_PATIENT_INF_LBL_PATIENT_03);
    Lbl_MeterNo1->setText(L_F_EDIT_PATIENT_INF_LBL_METER_NO_01);
    Lbl_MeterNo2->setText(L_F_EDIT_PATIENT_INF_LBL_METER_NO_02);
    Lbl_Abnormal_Hi->setText(L_F_EDIT_PATIENT_INF_Lbl_Abnormal_Hi);
    Lbl_Abnormal_Lo->setText(L_F_EDIT_PATIENT_INF_Lbl_Abnormal_Lo);
    for (int i = 0; i < 2; ++i) {
        Lbl_Timezone1[i]->setText(L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_1);
        Lbl_Timezone2[i]->setText(L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_2);
    }
    Lbl_DiabetesType->setText(L_F_EDIT_PATIENT_INF_LBL_DIABETES_TYPE);
    Lbl_MailAddr->setText(L_F_EDIT_PATIENT_INF_LBL_MAIL_ADDR);
    Lbl_Sex->setText(L_F_EDIT_PATIENT_INF_LBL_SEX_1);
    Lbl_Birthday->setText(L_F_EDIT_PATIENT_INF_LBL_BIRTHDAY_1);
    Lbl_PostNo->setText(L_F_EDIT_PATIENT_INF_LBL_POST_NO);
    Lbl_Address->setText(L_F_EDIT_PATIENT_INF_LBL_ADDRESS_1);
    Lbl_TelNo->setText(L_F_EDIT_PATIENT_INF_LBL_TEL_NO);
    Lbl_AddrName->setText(L_F_EDIT_PATIENT_INF_LBL_ADDR_NAME);
    Lbl_AddrTelNo->setText(L_F_EDIT_PATIENT_INF_LBL_ADDR_TEL_NO);
    Lbl_AddrRelation->setText(L_F_EDIT_PATIENT_INF_LBL_ADDR_RELATION);
    const QString zoneNames[5] = {L_C_COMMON_TZ_NAME_1, L_C_COMMON_TZ_NAME_2, L_C_COMMON_TZ_NAME_3,
                                  L_F_SMBG_DATA_DISP_D_COL1_07_1, L_F_SMBG_DATA_DISP_D_COL1_08_1};
    for (int i = 0; i < 5; ++i)
        Lbl_TzName1[i]->setText(zoneNames[i]);
    const QString afterNames[3] = {L_C_COMMON_Aft_Bfast_2, L_C_COMMON_Aft_Lunch_2, L_C_COMMON_Aft_Dinner_2};
    for (int j = 0; j < 3; ++j)
        Lbl_TzName2[j]->setText(afterNames[j]);
    Lbl_DataReflection->setText(L_F_EDIT_PATIENT_INF_LBL_DATA_REFLECTION);
    Lbl_MealTime->setText(L_F_EDIT_PATIENT_INF_LBL_MEAL_TIME);
    Lbl_MealAfterTime->setText(L_F_EDIT_PATIENT_INF_LBL_MEAL_AFTER_TIME);
    Chk_TZType->setText(L_F_EDIT_PATIENT_INF_OPT_TZ_TYPE_2);
    Opt_SMBG_UpType[0]->setText(L_F_EDIT_PATIENT_INF_OPT_SMBG_UP_TYPE_1);
    Opt_SMBG_UpType[1]->setText(L_F_EDIT_PATIENT_INF_OPT_SMBG_UP_TYPE_2);
    Opt_DMType[0]->setText(L_F_EDIT_PATIENT_INF_OPT_DM_TYPE_1);
    Opt_DMType[1]->setText(L_F_EDIT_PATIENT_INF_OPT_DM_TYPE_2);
    Opt_DMType[2]->setText(L_F_EDIT_PATIENT_INF_OPT_DM_TYPE_3);
    Opt_Seibetsu[0]->setText(L_F_EDIT_PATIENT_INF_OPT_SEX_TYPE_1);
    Opt_Seibetsu[1]->setText(L_F_EDIT_PATIENT_INF_OPT_SEX_TYPE_2);
    Cmd_Save->setText(L_F_EDIT_PATIENT_INF_Cmd_Save_1);
    S_CsvCaption_Set(Cmd_CsvGluData, L_F_EDIT_PATIENT_INF_CMD_CSV_GLU_DATA_1);
    Cmd_Delete->setText(L_F_EDIT_PATIENT_INF_CMD_DELETE_1);
    Cmd_Clear->setText(L_F_EDIT_PATIENT_INF_CMD_CLEAR_1);
    Cmd_Close->setText(L_F_EDIT_PATIENT_INF_CMD_CLOSE_1);
    for (QLabel *l : Lbl_Nami1)
        l->setText(G_PERIOD_CHAR_2);
    for (QLabel *l : Lbl_Nami2)
        l->setText(G_PERIOD_CHAR_2);
    Lbl_Nami3[0]->setText(G_PERIOD_CHAR_2);

    ImDate_Birthday->S_Format_Set(L_S_DATE_FORMAT_IMPUTMAN_01, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_WEEK_TITLES_01);
    if (japanese())
        return;

    QList<QWidget *> fonted{this, Frame_PatientInf_01, Frame_PatientInf_02, Frame_TimeZone, Lbl_ProductCode,
                            Lbl_Optional, Chk_TZType, Cmd_Save, Cmd_CsvGluData, Cmd_Delete, Cmd_Clear, Cmd_Close,
                            Cmb_PatientID, Cmb_PatientNM, Cmb_MealAfterTime[0], Cmb_MealAfterTime[1], Txt_NameKana,
                            Txt_Serial, Txt_GluMax[0], Txt_GluMax[1], Txt_GluMin[0], Txt_GluMin[1], Txt_EMail,
                            Txt_PostNo, Txt_Address, Txt_TelNo, Txt_RenrakuName, Txt_RenrakuTel, Txt_RenrakuKankei,
                            ImDate_Birthday, Cmd_CsvGluData->findChild<QLabel *>(QStringLiteral("caption"))};
    for (QLabel *l : {Lbl_Patient01, Lbl_Patient02, Lbl_Patient03, Lbl_MeterNo1, Lbl_MeterNo2, Lbl_Abnormal_Hi,
                      Lbl_Abnormal_Lo, Lbl_Timezone1[0], Lbl_Timezone1[1], Lbl_Timezone2[0], Lbl_Timezone2[1],
                      Lbl_DiabetesType, Lbl_MailAddr, Lbl_Sex, Lbl_Birthday, Lbl_PostNo, Lbl_Address, Lbl_TelNo,
                      Lbl_AddrName, Lbl_AddrTelNo, Lbl_AddrRelation, Lbl_DataReflection, Lbl_MealTime,
                      Lbl_MealAfterTime})
        fonted << l;
    for (int i = 0; i < 5; ++i)
        fonted << Lbl_TzName1[i] << Lbl_Nami1[i] << ImTime_TZ1[i];
    for (int j = 0; j < 3; ++j)
        fonted << Lbl_TzName2[j] << Lbl_Nami2[j] << ImTime_TZ2[j];
    fonted << Lbl_Nami3[0];
    for (auto *o : Opt_DMType)
        fonted << o;
    for (auto *o : Opt_Seibetsu)
        fonted << o;
    for (auto *o : Opt_SMBG_UpType)
        fonted << o;
    if (polish)
        for (const Substitute &s : subs)
            fonted << s.box;
    for (QWidget *w : fonted)
        S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);

    // Outside Japanese the free-text fields leave the keyboard's input method alone.
    for (QWidget *w : std::initializer_list<QWidget *>{Cmb_PatientNM, Txt_NameKana, Txt_Address, Txt_RenrakuName,
                                                         Txt_RenrakuKankei})
        w->setInputMethodHints(Qt::ImhNone);
    Lbl_Optional->show();
    Txt_Address->resize(Txt_Address->width(), F_Twips(480));
}

// ---- loading, the lists and the template ----

bool Frm_EditPatientInf::Form_Load()
{
    S_EditPatientText_Set();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    G_DispMode = QStringLiteral("Local_Disp");
    const int limitLen = unitMgdl() ? 3 : 4;
    for (int i = 0; i < 2; ++i) {
        Txt_GluMax[i]->setMaxLength(limitLen);
        Txt_GluMin[i]->setMaxLength(limitLen);
    }
    if (int_DataDisp1 == 0 || int_DataDisp1 == 2) {
        G_MEALTIME_AFTER_1 = QStringLiteral("1");
        G_MEALTIME_AFTER_2 = QStringLiteral("4");
    }
    S_MinuteCombo15_Fill(Cmb_MealAfterTime[0]);
    S_MinuteCombo180_Fill(Cmb_MealAfterTime[1]);
    const int after1 = G_MEALTIME_AFTER_1.toInt(), after2 = G_MEALTIME_AFTER_2.toInt();
    Cmb_MealAfterTime[0]->setCurrentIndex(after1);
    Cmb_MealAfterTime[1]->setCurrentIndex(after2 - 1);
    // A read that another PC's lock outlasts ends the load after its one box: the window would
    // show lists and a patient it did not read, and its save could write them over the file's.
    if (!S_PatientCombo_Fill())
        return false;
    if ((int_DataDisp1 == 0 || int_DataDisp1 == 2) && !S_PatientTemplate_Load())
        return false;
    S_PatientInf_Clear(0);
    S_PatientInf_Disp();
    if (int_DataDisp1 == 1) {
        const int idx = Cmb_PatientID->findText(Str_PatientID, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (idx >= 0) {
            S_ListIndex_Set(Cmb_PatientID, idx);
            if (G_PATIENT_ID != Str_PatientID)
                return false; // the patient's read failed: no patient is shown
        }
        Cmd_Delete->setEnabled(false);
        Cmd_Clear->setEnabled(false);
    }
    m_intEditFlg = 0;
    S_SaveButton_Paint(kSaveBlue);
    Timer1->start();
    m_loaded = true;
    m_patientLoads = F_PatientLoad_Count();
    return true;
}

int Frm_EditPatientInf::F_ListIndex(const QComboBox *combo)
{
    const int i = combo->currentIndex();
    return (i >= 0 && combo->currentText() == combo->itemText(i)) ? i : -1;
}

void Frm_EditPatientInf::S_ListIndex_Set(QComboBox *combo, int index)
{
    if (F_ListIndex(combo) == index)
        return;
    {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
        combo->setEditText(index >= 0 ? combo->itemText(index) : QString());
    }
    if (combo == Cmb_PatientID)
        Cmb_PatientID_Click();
    else
        Cmb_PatientNM_Click();
}

bool Frm_EditPatientInf::S_PatientCombo_Fill()
{
    const QString idText = Cmb_PatientID->currentText();
    const QString nameText = Cmb_PatientNM->currentText();
    QStringList ids, names;
    const bool read = F_Reported_Run([&] {
        QSqlQuery q = F_Query_Exec(QStringLiteral("SELECT PATIENT_ID, PATIENT_NM FROM INF_PATIENT ORDER BY PATIENT_ID"));
        while (q.next()) {
            ids << F_Text_Get(q.value(0));
            names << F_Text_Get(q.value(1));
        }
    }, T_DbWork::Read);
    m_filling = true;
    for (auto [combo, items, text] : {std::tuple{Cmb_PatientID, &ids, idText}, std::tuple{Cmb_PatientNM, &names, nameText}}) {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(*items);
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
    m_filling = false;
    return read;
}

bool Frm_EditPatientInf::S_PatientTemplate_Load()
{
    G_PATIENT_ID = G_NEW_PATIENT_KEY;
    const bool read = S_TimeZone_Read() && S_Config_Read();
    G_PATIENT_ID.clear();
    if (!read) {
        // The read that did not run would leave the previous patient's settings in the form.
        S_TimeZoneDefaults_Set();
        S_ConfigDefaults_Set();
    }
    return read;
}

void Frm_EditPatientInf::S_PatientTemplate_Save()
{
    for (int i = 0; i < 5; ++i)
        G_ZoneTime[i] = ImTime_TZ1[i]->text();
    for (int j = 0; j < 3; ++j)
        G_ZoneAfterTime[j] = ImTime_TZ2[j]->text();
    // The template key has no patient row: its zones are no save of a patient's data.
    G_PATIENT_ID = G_NEW_PATIENT_KEY;
    F_Reported_Run(S_TimeZoneRow_Write);
    G_PATIENT_ID.clear();
}

void Frm_EditPatientInf::S_PatientInf_Load()
{
    const bool read = F_CurrentPatient_Open(Cmb_PatientID->currentText());
    m_patientLoads = F_PatientLoad_Count();
    // A patient whose records could not be read (the box shown) is not shown with empty fields,
    // which a save would write over the stored ones: the choice is undone.
    if (!read)
        S_PatientInf_Clear(0);
    S_PatientInf_Disp();
    m_intEditFlg = 0;
    S_SaveButton_Paint(kSaveBlue);
}

void Frm_EditPatientInf::S_PatientInf_Clear(int comboRule)
{
    if (comboRule == 0 || F_ListIndex(Cmb_PatientID) != F_ListIndex(Cmb_PatientNM)) {
        QList<QComboBox *> emptied{Cmb_PatientNM};
        if (comboRule == 0)
            emptied << Cmb_PatientID;
        for (QComboBox *c : emptied) {
            const QSignalBlocker block(c);
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    }
    for (QString *g : {&G_NAME_KANA, &G_MAIL_ADDR, &G_BIRTHDAY, &G_POSTNO, &G_ADDRESS, &G_TELNO, &G_RENRAKU_NAME,
                       &G_RENRAKU_TEL, &G_RENRAKU_KANKEI, &G_METER_SERIAL, &G_PRODUCT_CD, &G_ORVIO_ID,
                       &G_LAST_METER_DATE, &G_LAST_METER_TIME})
        g->clear();
    G_REPORT_FLG = QStringLiteral("0");
    G_SEIBETU = QStringLiteral("1");
    G_DM_TYPE = QStringLiteral("3");
    G_MEALTIME_AFTER_1 = QStringLiteral("1");
    G_MEALTIME_AFTER_2 = QStringLiteral("4");
    G_GluHighLimit = {clinicLimit(G_NORMAL_MAX1), clinicLimit(G_NORMAL_MAX2)};
    G_GluLowLimit = {clinicLimit(G_NORMAL_MIN1), clinicLimit(G_NORMAL_MIN2)};
    G_GraphJbRange = {0, short(unitMgdl() ? 600 : 400)};
}

void Frm_EditPatientInf::S_PatientInf_Disp()
{
    Txt_NameKana->setText(G_NAME_KANA);
    Txt_EMail->setText(G_MAIL_ADDR);
    Txt_PostNo->setText(G_POSTNO);
    Txt_Address->setPlainText(G_ADDRESS);
    Txt_TelNo->setText(G_TELNO);
    Txt_RenrakuName->setText(G_RENRAKU_NAME);
    Txt_RenrakuTel->setText(G_RENRAKU_TEL);
    Txt_RenrakuKankei->setText(G_RENRAKU_KANKEI);
    for (int i = 0; i < 2; ++i) {
        Txt_GluMin[i]->setText(limitDisp(G_GluLowLimit[i]));
        Txt_GluMax[i]->setText(limitDisp(G_GluHighLimit[i]));
    }
    // Mode 2 keeps the meter's serial whatever patient is shown.
    if (Txt_Serial->isEnabled()) {
        Txt_Serial->setText(G_METER_SERIAL);
        if (G_METER_SERIAL == G_NO_METER_SERIAL) {
            // No meter: shown as typed, never as the serial of a model.
            Lbl_ProductCode->setText(kNoProductCode);
        } else if (!G_PRODUCT_CD.isEmpty() && G_PRODUCT_CD != QLatin1String("0")) {
            Lbl_ProductCode->setText(G_PRODUCT_CD);
        } else if (!Txt_Serial->text().isEmpty()) {
            // A serial stored without its product code is that of a QM-6331.
            Lbl_ProductCode->setText(QStringLiteral("6331-"));
            Txt_Serial->setText(QStringLiteral("6331-") + G_METER_SERIAL);
        } else {
            Lbl_ProductCode->setText(kNoProductCode);
        }
        m_shownSerial = Txt_Serial->text();
    }
    Txt_OrvioLoginID->setText(G_ORVIO_ID);
    ImDate_Birthday->S_Date_Set(F_DateText_Get(F_StoredDay_Mask(G_BIRTHDAY)));
    Opt_Seibetsu[G_SEIBETU == QLatin1String("2") ? 1 : 0]->setChecked(true);
    Opt_SMBG_UpType[G_SMBG_UP_TYPE == QLatin1String("1") ? 1 : 0]->setChecked(true);
    Opt_DMType[G_DM_TYPE == QLatin1String("1") ? 0 : G_DM_TYPE == QLatin1String("2") ? 1 : 2]->setChecked(true);
    Cmb_MealAfterTime[0]->setCurrentIndex(G_MEALTIME_AFTER_1.toInt());
    Cmb_MealAfterTime[1]->setCurrentIndex(G_MEALTIME_AFTER_2.toInt() - 1);
    if (G_LAST_METER_DATE.isEmpty() || G_LAST_METER_TIME.isEmpty()) {
        Txt_LastMeterDateTime->clear();
    } else {
        const QDate d = F_DateText_Get(F_StoredDay_Mask(G_LAST_METER_DATE));
        const int hhmm = G_LAST_METER_TIME.toInt();
        Txt_LastMeterDateTime->setText(d.toString(qtDateFormat()) + QLatin1Char(' ')
                                       + QStringLiteral("%1:%2").arg(hhmm / 100, 2, 10, QLatin1Char('0')).arg(hhmm % 100, 2, 10, QLatin1Char('0')));
    }
    Txt_LastMeterDateTime->setEnabled(false);
    S_TimeZone_Disp(F_TimeZoneControls_Get(*this));
}

void Frm_EditPatientInf::S_NewPatient_Reset()
{
    S_PatientCombo_Fill();
    S_PatientTemplate_Load();
    S_PatientInf_Clear(0);
    S_PatientInf_Disp();
}

// ---- choices in the lists ----

void Frm_EditPatientInf::Cmb_PatientID_Click()
{
    const int idx = F_ListIndex(Cmb_PatientID);
    if (idx < 0)
        return;
    if (int_DataDisp1 == 2) {
        QString stored;
        const bool read =
            F_Reported_Run([&] { stored = F_MeterSerial_Get(Cmb_PatientID->currentText()); }, T_DbWork::Read);
        bool keep = true;
        if (!read) {
            keep = false; // the stored serial is unknown: the meter's serial is not put on that patient
        } else if (stored != Txt_Serial->text() && !stored.isEmpty() && stored != G_NO_METER_SERIAL
                   && stored != QLatin1String("-1")) {
            const QString question = L_F_EDIT_PATIENT_INF_MESSAGE_25 + QStringLiteral("\r\n")
                                     + L_F_EDIT_PATIENT_INF_LBL_METER_NO_01 + QLatin1Char(':') + stored
                                     + QStringLiteral(" --> ") + Txt_Serial->text();
            keep = F_MsgBox(question, vbYesNo | vbExclamation | vbDefaultButton2) == vbYes;
        }
        if (!keep) {
            Cmb_PatientID->setFocus();
            S_ListIndex_Set(Cmb_PatientID, -1);
            if (read) {
                S_PatientTemplate_Load();
            } else {
                // The template's read would wait for the same lock and say so again.
                S_TimeZoneDefaults_Set();
                S_ConfigDefaults_Set();
            }
            S_PatientInf_Clear(2);
            S_PatientInf_Disp();
            return;
        }
    }
    S_ListIndex_Set(Cmb_PatientNM, idx);
    if (F_ListIndex(Cmb_PatientID) != idx)
        return; // the name's handler loaded the patient, failed, and undid the choice
    S_PatientInf_Load();
}

void Frm_EditPatientInf::Cmb_PatientNM_Click()
{
    const int idx = F_ListIndex(Cmb_PatientNM);
    if (idx < 0)
        return;
    S_ListIndex_Set(Cmb_PatientID, idx);
    if (F_ListIndex(Cmb_PatientNM) != idx)
        return; // the ID's handler loaded the patient, failed, and undid the choice
    S_PatientInf_Load();
}

void Frm_EditPatientInf::Cmb_PatientID_LostFocus()
{
    const int idx = Cmb_PatientID->findText(Cmb_PatientID->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (idx >= 0 && idx != F_ListIndex(Cmb_PatientID))
        S_ListIndex_Set(Cmb_PatientID, idx);
    if (F_ListIndex(Cmb_PatientID) < 0) {
        S_PatientInf_Clear(2);
        S_PatientInf_Disp();
    }
}

// ---- keys and unsaved changes ----

void Frm_EditPatientInf::S_Edit_Mark(bool always)
{
    if (!m_loaded)
        return;
    if (always || !Cmb_PatientID->currentText().isEmpty())
        m_intEditFlg = -1;
}

void Frm_EditPatientInf::S_SaveButton_Paint(const QColor &c)
{
    m_saveColor = c;
    Cmd_Save->setStyleSheet(QStringLiteral("background:%1;").arg(c.name()));
}

void Frm_EditPatientInf::Timer1_Timer()
{
    if (m_intEditFlg != -1)
        return;
    S_SaveButton_Paint(m_saveColor == kSaveBlue ? kSaveRed : kSaveBlue);
}

void Frm_EditPatientInf::S_Focus_Next(QWidget *from)
{
    const bool after = G_TZ_TYPE == QLatin1String("1");
    QWidget *next = nullptr;
    if (from == Txt_NameKana)
        next = Txt_Serial->isEnabled() ? static_cast<QWidget *>(Txt_Serial) : Txt_GluMax[0];
    else if (from == Txt_Serial)
        next = Txt_GluMax[0];
    else if (from == Txt_GluMax[0])
        next = Txt_GluMin[0];
    else if (from == Txt_GluMax[1])
        next = Txt_GluMin[1];
    else if (from == Txt_GluMin[0])
        next = Txt_GluMax[1];
    else if (from == Txt_GluMin[1])
        next = Txt_EMail;
    else if (from == Txt_EMail)
        next = ImDate_Birthday;
    else if (from == ImDate_Birthday)
        next = Txt_PostNo;
    else if (from == Txt_PostNo)
        next = Txt_Address;
    else if (from == Txt_Address)
        next = Txt_TelNo;
    else if (from == Txt_TelNo)
        next = Txt_RenrakuName;
    else if (from == Txt_RenrakuName)
        next = Txt_RenrakuTel;
    else if (from == Txt_RenrakuTel)
        next = Txt_RenrakuKankei;
    else if (from == Txt_RenrakuKankei)
        next = ImTime_TZ1[0];
    else if (from == ImTime_TZ1[3])
        next = ImTime_TZ1[4];
    else if (from == ImTime_TZ1[4])
        next = Cmd_Save;
    for (int j = 0; j < 3; ++j) {
        if (from == ImTime_TZ1[j])
            next = after ? ImTime_TZ2[j] : ImTime_TZ1[j + 1];
        else if (from == ImTime_TZ2[j])
            next = ImTime_TZ1[j + 1];
    }
    if (next)
        next->setFocus();
}

bool Frm_EditPatientInf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == Cmb_PatientID->lineEdit() && m_loaded && !m_unloading) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            Cmb_PatientID_LostFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = isEnter(key);
    if (watched == Cmb_PatientID->lineEdit()) {
        S_Edit_Mark(true);
        if (enter) {
            const int idx = Cmb_PatientID->findText(Cmb_PatientID->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (idx >= 0) {
                S_ListIndex_Set(Cmb_PatientNM, idx);
                if (F_ListIndex(Cmb_PatientID) == idx) // not undone by a failed load
                    S_PatientInf_Load();
            } else {
                S_PatientInf_Clear(2);
                S_PatientInf_Disp();
            }
            Cmb_PatientNM->setFocus();
            return true;
        }
        // Typing stops at 15 characters; Backspace and keys that type nothing still work.
        return typesCharacter(key) && Cmb_PatientID->currentText().size() >= 15;
    }
    if (watched == Cmb_PatientNM->lineEdit()) {
        S_Edit_Mark(true);
        if (enter) {
            const int idx = Cmb_PatientNM->findText(Cmb_PatientNM->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (idx >= 0) {
                S_ListIndex_Set(Cmb_PatientID, idx);
                if (F_ListIndex(Cmb_PatientNM) == idx) // not undone by a failed load
                    S_PatientInf_Load();
            }
            Txt_NameKana->setFocus();
            return true;
        }
        return false;
    }
    S_Edit_Mark(watched == Txt_NameKana);
    if (enter) {
        // The login box has no next field: its Enter is dropped as well.
        S_Focus_Next(static_cast<QWidget *>(watched));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_EditPatientInf::keyPressEvent(QKeyEvent *e)
{
    // Enter presses the focused button only, never a default one; Escape does not close the window.
    if (isEnter(e)) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        return;
    }
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// ---- checks and save ----

bool Frm_EditPatientInf::F_PatientInput_Check()
{
    auto refuse = [](const QString &text, QWidget *focus, int style = vbOKOnly | vbExclamation) {
        F_MsgBox(text, style);
        focus->setFocus();
        return false;
    };
    const QString idProblem = F_PatientIdText_Check(Cmb_PatientID->currentText());
    if (!idProblem.isEmpty())
        return refuse(idProblem, Cmb_PatientID);
    if (int_DataDisp1 != 1) {
        const QString name = Cmb_PatientNM->currentText().trimmed();
        if (name.isEmpty())
            return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_03, Cmb_PatientNM);
        if (F_ByteLen_Get(name) > 40) {
            // A plain box under the program's own name, not the product title.
            F_MsgBox(L_F_EDIT_PATIENT_INF_MESSAGE_04, vbOKOnly, QCoreApplication::applicationName());
            Cmb_PatientNM->setFocus();
            return false;
        }
    }
    if (japanese() && Txt_NameKana->text().trimmed().isEmpty())
        return refuse(QStringLiteral("患者名（カナ）を入力して下さい。"), Txt_NameKana);
    if (Txt_Serial->text().trimmed().isEmpty())
        return refuse(L_F_EDIT_PATIENT_INF_MESSAGE_05, Txt_Serial);
    if (!F_GluLimit_Check(*this))
        return false;
    const QString birthdayProblem = F_PatientBirthday_Check(ImDate_Birthday->F_Date_Get());
    if (!birthdayProblem.isEmpty())
        return refuse(birthdayProblem, ImDate_Birthday);
    return true;
}

void Frm_EditPatientInf::S_Fields_Copy()
{
    G_PATIENT_ID = Cmb_PatientID->currentText();
    G_PATIENT_NM = Cmb_PatientNM->currentText();
    G_NAME_KANA = Txt_NameKana->text();
    G_MAIL_ADDR = Txt_EMail->text();
    const QDate birthday = ImDate_Birthday->F_Date_Get();
    G_BIRTHDAY = birthday.isValid() ? birthday.toString(QStringLiteral("yyyyMMdd")) : QString();
    G_POSTNO = Txt_PostNo->text();
    G_ADDRESS = Txt_Address->toPlainText();
    G_TELNO = Txt_TelNo->text();
    G_RENRAKU_NAME = Txt_RenrakuName->text();
    G_RENRAKU_TEL = Txt_RenrakuTel->text();
    G_RENRAKU_KANKEI = Txt_RenrakuKankei->text();
    for (int i = 0; i < 2; ++i) {
        G_GluLowLimit[i] = limitStore(Txt_GluMin[i]->text());
        G_GluHighLimit[i] = limitStore(Txt_GluMax[i]->text());
    }
    // The option buttons as they stand, not as the globals were last set.
    G_SEIBETU = Opt_Seibetsu[1]->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    for (int i = 0; i < 3; ++i)
        if (Opt_DMType[i]->isChecked())
            G_DM_TYPE = QString::number(i + 1);
    G_SMBG_UP_TYPE = Opt_SMBG_UpType[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    G_TZ_TYPE = Chk_TZType->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    G_METER_SERIAL = Txt_Serial->text().trimmed();
    G_PRODUCT_CD = F_ProductCode_Get(Lbl_ProductCode->text().trimmed(), G_METER_SERIAL, int_DataDisp1 == 2,
                                     Txt_Serial->text() != m_shownSerial);
    // A stored value that has no place in its list (the list then shows nothing) passes unchanged.
    if (Cmb_MealAfterTime[0]->currentIndex() >= 0)
        G_MEALTIME_AFTER_1 = QString::number(Cmb_MealAfterTime[0]->currentIndex());
    if (Cmb_MealAfterTime[1]->currentIndex() >= 0)
        G_MEALTIME_AFTER_2 = QString::number(Cmb_MealAfterTime[1]->currentIndex() + 1);
    const QString last = Txt_LastMeterDateTime->text().trimmed();
    if (last.isEmpty()) {
        G_LAST_METER_DATE.clear();
        G_LAST_METER_TIME.clear();
    } else {
        const int blank = last.lastIndexOf(QLatin1Char(' '));
        const QDate d = QDate::fromString(last.left(blank).trimmed(), qtDateFormat());
        const QTime t = QTime::fromString(last.mid(blank + 1), QStringLiteral("H:mm"));
        if (blank > 0 && d.isValid() && t.isValid()) {
            G_LAST_METER_DATE = d.toString(QStringLiteral("yyyyMMdd"));
            G_LAST_METER_TIME = t.toString(QStringLiteral("HHmm"));
        }
    }
    for (QString *g : {&G_GRAPH_TYPE_SMBG, &G_GRAPH_TYPE_HINKAI})
        if (g->isEmpty())
            *g = QStringLiteral("0");
    for (int i = 0; i < 5; ++i)
        G_ZoneTime[i] = ImTime_TZ1[i]->text();
    for (int j = 0; j < 3; ++j)
        G_ZoneAfterTime[j] = ImTime_TZ2[j]->text();
    G_ORVIO_ID = Txt_OrvioLoginID->text();
}

void Frm_EditPatientInf::Cmd_Save_Click()
{
    // The editor keeps its patient's records in the globals; when another window has put another
    // patient's there since (a meter reception), saving would mix the two.
    if (F_PatientLoad_Count() != m_patientLoads) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_OTHER_PATIENT, vbOKOnly | vbExclamation);
        return;
    }
    if (!F_PatientInput_Check())
        return;
    const QString id = Cmb_PatientID->currentText();
    const QString serial = Txt_Serial->text();
    bool lookedUp = true;
    QString holders = F_MeterSerialOwner_Get(id, serial, &lookedUp);
    if (lookedUp && holders.isEmpty() && F_ShortSerialModel(serial))
        holders = F_MeterSerialOwner_Get(id, F_ShortSerial_Get(serial), &lookedUp);
    // A lookup that failed has shown its error: the serial may be taken, so nothing is stored.
    if (!lookedUp)
        return;
    if (serial != G_NO_METER_SERIAL && serial.size() < 6) {
        F_MsgBox(L_F_EDIT_PATIENT_INF_MESSAGE_23, vbOKOnly | vbExclamation);
        Txt_Serial->setFocus();
        return;
    }
    if (serial != G_NO_METER_SERIAL && !holders.isEmpty()) {
        QString first = L_F_EDIT_PATIENT_INF_MESSAGE_11;
        if (!L_F_EDIT_PATIENT_INF_LBL_PATIENT_01.isEmpty())
            first.replace(L_F_EDIT_PATIENT_INF_LBL_PATIENT_01, L_F_EDIT_PATIENT_INF_LBL_METER_NO_01);
        F_MsgBox(first + QStringLiteral("\r\n\r\n") + L_C_MDL_MESSAGE_MESSAGE_15 + QStringLiteral("\r\n\r\n")
                     + L_F_EDIT_PATIENT_INF_LBL_PATIENT_01 + QStringLiteral(": ") + holders,
                 vbOKOnly | vbExclamation);
        if (Txt_Serial->isEnabled())
            Txt_Serial->setFocus();
        return;
    }
    if (!F_OrvioLogin_Free(id, Txt_OrvioLoginID->text())) {
        F_MsgBox(QStringLiteral("すでに使用されている <Ｏｒｖｉｏ ＩＤ> は、指定できません。"), vbOKOnly | vbExclamation);
        Txt_OrvioLoginID->setFocus();
        return;
    }
    if (!F_TimeZone_Check(F_TimeZoneControls_Get(*this))) {
        F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_04, vbOKOnly | vbExclamation);
        return;
    }
    // A patient that the editor began as new (an ID its list did not hold) must still be free when
    // it is stored, one taken from the list must still be stored: another PC may have registered
    // or deleted it since the list was filled. Both are checked inside the write transaction, so no
    // other PC's save comes between the check and the writes.
    const bool isNew =
        int_DataDisp1 != 1 && Cmb_PatientID->findText(id, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0;
    if (!F_Reported_Run([this] { S_Fields_Copy(); }))
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct IdTaken {};
    // The patient, its settings and its zones stand or fall together.
    const auto write = [] {
        S_PatientRow_Write();
        S_ConfigRow_Write();
        S_TimeZoneRow_Write();
    };
    bool ok = false;
    try {
        ok = F_Reported_Run([&] {
            if (!isNew) {
                S_PatientTransaction_Run(G_PATIENT_ID, write);
                return;
            }
            S_Transaction_Run([&] {
                if (F_PatientStored(G_PATIENT_ID))
                    throw IdTaken{};
                write();
            });
        });
    } catch (const IdTaken &) {
        QApplication::restoreOverrideCursor();
        F_MsgBox(L_F_EDIT_PATIENT_INF_MESSAGE_11, vbOKOnly | vbExclamation);
        Cmb_PatientID->setFocus();
        return;
    }
    if (ok) {
        m_storedPatientId = G_PATIENT_ID;
        if (int_DataDisp1 == 2) {
            Cmb_PatientID->setEnabled(false);
            Cmb_PatientNM->setEnabled(false);
        } else {
            S_PatientCombo_Fill();
            const int idx = Cmb_PatientID->findText(G_PATIENT_ID, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (idx >= 0)
                S_ListIndex_Set(Cmb_PatientNM, idx);
        }
        // The patient is stored. The patient list's copy of the limits is rebuilt whenever the
        // list is shown, so a failure to bring it in step now is only logged: a box here would
        // tell of a save that failed, and the editor would stay marked unsaved.
        F_Logged_Run(QStringLiteral("Frm_EditPatientInf.S_SelectPatient_LimitUpd"), S_SelectPatient_LimitUpd);
    }
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;
    F_MsgBox(L_F_EDIT_PATIENT_INF_MESSAGE_14, vbOKOnly | vbInformation);
    m_intEditFlg = 0;
    S_SaveButton_Paint(kSaveBlue);
    if (int_DataDisp1 == 0)
        Cmd_Close->setFocus();
    else
        close();
}

// ---- delete, clear and glucose CSV ----

void Frm_EditPatientInf::Cmd_Delete_Click()
{
    if (F_ListIndex(Cmb_PatientID) < 0) {
        F_MsgBox(m_intEditFlg == -1 ? L_F_EDIT_PATIENT_INF_MESSAGE_22 : L_F_EDIT_PATIENT_INF_MESSAGE_15,
                 vbOKOnly | vbExclamation);
        return;
    }
    QString question = F_CaptionValue_Join(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01, G_PATIENT_ID) + F_ListSep_Get()
                       + F_CaptionValue_Join(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02, G_PATIENT_NM) + QLatin1Char(' ')
                       + L_F_EDIT_PATIENT_INF_MESSAGE_16 + QStringLiteral("\r\n\r\n");
    // Another PC that has the patient open loses what it has not saved yet: the user is told which.
    const QString others = F_PatientLockOthers_Get(G_PATIENT_ID);
    if (!others.isEmpty())
        question += L_F_EDIT_PATIENT_INF_MESSAGE_OPEN_ELSEWHERE + QLatin1Char(' ') + others + QStringLiteral("\r\n\r\n");
    question += L_F_EDIT_PATIENT_INF_MESSAGE_17 + QLatin1Char(' ') + L_F_EDIT_PATIENT_INF_MESSAGE_18;
    if (F_MsgBox(question, vbYesNo | vbExclamation | vbDefaultButton2) != vbYes)
        return;
    if (!F_Patient_Delete(G_PATIENT_ID))
        return;
    G_LAST_METER_DATE.clear();
    G_LAST_METER_TIME.clear();
    Txt_LastMeterDateTime->clear();
    S_NewPatient_Reset();
    F_MsgBox(L_F_EDIT_PATIENT_INF_MESSAGE_19, vbOKOnly | vbInformation);
    m_intEditFlg = 0;
    S_SaveButton_Paint(kSaveBlue);
}

void Frm_EditPatientInf::Cmd_Clear_Click()
{
    S_NewPatient_Reset();
    m_intEditFlg = 0;
    S_SaveButton_Paint(kSaveBlue);
}

void Frm_EditPatientInf::Cmd_CsvGluData_Click()
{
    if (F_ListIndex(Cmb_PatientID) < 0) {
        F_MsgBox(m_intEditFlg == -1 ? L_F_EDIT_PATIENT_INF_MESSAGE_22 : L_F_EDIT_PATIENT_INF_MESSAGE_15,
                 vbOKOnly | vbExclamation);
        return;
    }
    if (G_MenuWindowHooks().csvGluData)
        G_MenuWindowHooks().csvGluData();
}

// ---- closing ----

bool Frm_EditPatientInf::F_Unload_Query()
{
    if (m_intEditFlg == -1
        && F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_01, vbYesNo | vbQuestion | vbDefaultButton2) == vbNo)
        return false;
    G_LAST_METER_DATE.clear();
    G_LAST_METER_TIME.clear();
    if (int_DataDisp1 == 0) {
        S_PatientTemplate_Save();
        G_PATIENT_ID.clear();
        G_TZ_TYPE = QStringLiteral("0");
        G_MEALTIME_AFTER_1 = QStringLiteral("1");
        G_MEALTIME_AFTER_2 = QStringLiteral("4");
        G_SMBG_UP_TYPE = G_GRAPH_TYPE_SMBG = G_GRAPH_TYPE_HINKAI = QStringLiteral("0");
    }
    return true;
}

void Frm_EditPatientInf::Cmd_Close_Click() { close(); }

void Frm_EditPatientInf::reject() { close(); }

void Frm_EditPatientInf::closeEvent(QCloseEvent *e)
{
    if (m_unloading) {
        e->accept();
        return;
    }
    if (!F_Unload_Query()) {
        e->ignore();
        return;
    }
    e->accept();
    m_unloading = true;
    Timer1->stop();
    QDialog::done(QDialog::Accepted);
    if (int_DataDisp1 == 0) {
        // Destroyed once this event is over; the maintenance menu comes back as it follows us.
        QMetaObject::invokeMethod(qApp, [self = QPointer<Frm_EditPatientInf>(this)] {
            if (self && FormSlot<Frm_EditPatientInf>() == self)
                FormUnload<Frm_EditPatientInf>();
        }, Qt::QueuedConnection);
    }
}

// ---- openers ----

Frm_EditPatientInf *F_EditPatient_Take(int mode, const QString &patientId, const QString &serial,
                                       const QString &productCode, bool *unread)
{
    if (unread)
        *unread = false;
    // An editor already open goes through its own closing (which asks about unsaved input), and
    // never while one of its handlers waits on a box: it would be destroyed under that handler.
    if (FormLoaded<Frm_EditPatientInf>() && (F_Windows_Busy() || !FormClose<Frm_EditPatientInf>()))
        return nullptr;
    Frm_EditPatientInf &f = F_EditPatient_Prepare(mode, patientId, serial, productCode);
    if (f.F_Opened())
        return &f;
    FormUnload<Frm_EditPatientInf>();
    if (unread)
        *unread = true;
    return nullptr;
}

Frm_EditPatientInf &F_EditPatient_Prepare(int mode, const QString &patientId, const QString &serial,
                                          const QString &productCode)
{
    FormUnload<Frm_EditPatientInf>();
    Frm_EditPatientInf &f = FormOf<Frm_EditPatientInf>();
    f.int_DataDisp1 = short(mode);
    f.Str_PatientID = patientId;
    if (!f.Form_Load())
        return f;
    if (mode == 1) {
        f.Cmb_PatientID->setEnabled(false);
        f.Cmb_PatientNM->setEnabled(false);
    } else if (mode == 2) {
        f.Txt_Serial->setEnabled(false);
        f.Txt_Serial->setText(serial.trimmed());
        // What the meter reported, also when it reported none: the placeholder would make the save
        // take a piece of the serial number for the product code.
        f.Lbl_ProductCode->setText(productCode.trimmed());
    }
    return f;
}

QWidget *F_EditPatient_Open(int mode, bool *opened)
{
    if (opened)
        *opened = false;
    if (mode == 0) {
        Frm_EditPatientInf *f = F_EditPatient_Take(0);
        if (!f) {
            if (FormLoaded<Frm_EditPatientInf>())
                FormOf<Frm_EditPatientInf>().raise();
            return nullptr;
        }
        f->show();
        if (opened)
            *opened = true;
        return f;
    }
    // The day table's patient may have been deleted on another PC since the table opened: the
    // editor would come up without a patient and its save could only refuse.
    if (!F_PatientStored_Check(G_PATIENT_ID))
        return nullptr;
    Frm_EditPatientInf *f = F_EditPatient_Take(1, G_PATIENT_ID);
    if (!f)
        return nullptr;
    if (opened)
        *opened = true;
    f->exec();
    FormUnload<Frm_EditPatientInf>();
    return nullptr;
}

bool S_EditPatientRegister_Open(const QString &serial, const QString &productCode)
{
    bool unread = false;
    Frm_EditPatientInf *f = F_EditPatient_Take(2, QString(), serial, productCode, &unread);
    if (!f) {
        // No patient is registered now; the caller says so. An editor that could not read the
        // file has said why (and leaves no records of the patient current before it): the caller
        // then says nothing more.
        G_PATIENT_ID.clear();
        if (unread) {
            S_PatientRecords_Default();
            return false;
        }
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_EDITOR_BUSY, vbOKOnly | vbExclamation);
        return true;
    }
    f->exec();
    const QString stored = f->F_StoredPatient_Get();
    FormUnload<Frm_EditPatientInf>();
    if (!stored.isEmpty()) {
        G_PATIENT_ID = stored;
        return true;
    }
    // Closed without a save (or after a refused or failed one): no patient for the meter, and
    // nothing the editor put in the current patient's records (a typed ID, a patient picked in
    // the list) is taken for one.
    S_CurrentPatient_Load(QString());
    return true;
}
