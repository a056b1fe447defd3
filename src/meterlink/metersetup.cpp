/*
 * Builds the meter set-up window and carries settings between its controls and the link's shared
 * variables. Opening it posts a read request; once the exchange state says the results are ready,
 * Timer1_Timer fills the controls and enables writing. Cmd_Write_Click checks the entries, copies
 * them back to the shared variables and posts a write request, which the link carries out when the
 * meter next calls. The product code decides which rows are laid out and which values are
 * exchanged. Closing withdraws the request and, depending on G_METER_SERIAL, may lead on to
 * patient registration.
 */
#include "meterlink/metersetup.h"
#include "platform/textcut.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/units.h"
#include "frame/windowtable.h"
#include "meterlink/commform.h"
#include "meterlink/linkglobals.h"
#include "meterlink/linkhooks.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
// Twips, turned into pixels by the helpers. A caption ends at 100 + 2195 = 2295, which leaves 90
// before the option frames at 2385.
constexpr int kCaptionLeft = 100, kCaptionWidth = 2195, kFrameLeft = 2385;

QLabel *caption(QWidget *p, int top)
{
    QLabel *l = F_Label_New(p, kCaptionLeft, top, kCaptionWidth, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Builds one row of radio buttons in a frame of its own, with the first one selected. Each
// button's id in the group is its position in lefts, so the index given to the click handlers is
// also the index used with Opt. The left positions count from the frame, not from the window.
OptionRow optionRow(QWidget *p, int left, int top, int width, const QList<int> &lefts, int optWidth = 1600)
{
    OptionRow r;
    r.frame = new QFrame(p);
    r.frame->setGeometry(F_TwipsRect(left, top, width, 330));
    r.group = new QButtonGroup(r.frame);
    for (int i = 0; i < lefts.size(); ++i) {
        auto *o = new QRadioButton(r.frame);
        o->setGeometry(F_TwipsRect(lefts.at(i), 0, optWidth, 300));
        r.group->addButton(o, i);
        r.opts << o;
    }
    r.Select(0);
    return r;
}

void showRow(QWidget *cap, const OptionRow &row, bool on)
{
    cap->setVisible(on);
    row.frame->setVisible(on);
}

// Only the vertical position changes. x() is already in pixels and must not go through F_Twips
// again.
void moveRow(QWidget *cap, QWidget *input, int capTop, int inputTop)
{
    cap->move(cap->x(), F_Twips(capTop));
    input->move(input->x(), F_Twips(inputTop));
}

// Accepts 633 as well as 632 and decides which rows are laid out. isTen is the narrower test, for
// two models, and decides whether the hypo, meal and alarm values are copied in or out.
bool is632(const QString &p) { return p.left(3) == QLatin1String("632") || p.left(3) == QLatin1String("633"); }
bool isTen(const QString &p) { return p.left(4) == QLatin1String("6326") || p.left(4) == QLatin1String("6338"); }
// Pads to the two digits used by the alarm lists: "7" becomes "07", while "12" passes through
// "012" and stays "12".
QString two(const QString &v) { return ("0" + v).right(2); }
// The hypo value as typed: read by the same rule that writes it into the box (the program's
// decimal separator G_DecimalSep); a text that is no number reads as 0, which is out of range.
double F_Val(const QString &t) { return F_Num_Get(t); }
} // namespace

MeterSetup::MeterSetup()
{
    // With CustomizeWindowHint the title bar gets just the listed buttons. There is no maximise
    // button, in keeping with the fixed width and height set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Txt_Message and Lst_Message share the top of the window. The language decides which of them
    // carries the message, so texts go through S_Message_Set and not straight to either control.
    Txt_Message = new QTextEdit(this);
    Txt_Message->setGeometry(F_TwipsRect(135, 135, 9045, 870));
    Txt_Message->setReadOnly(true);
    Txt_Message->setFocusPolicy(Qt::NoFocus); // it never keeps the focus
    QFont mf(QStringLiteral("Tahoma"), 11);
    // The QFont constructor takes whole points only, so the fractional size is set afterwards.
    mf.setPointSizeF(11.25);
    mf.setBold(true);
    Txt_Message->setFont(mf);
    Lst_Message = new QListWidget(this);
    Lst_Message->setGeometry(F_TwipsRect(240, 235, 8895, 705));
    Lst_Message->setFont(mf);
    Lst_Message->setFocusPolicy(Qt::NoFocus);

    Lbl_DateSetting = caption(this, 1125);
    ImDate1 = new QDateEdit(this);
    ImDate1->setGeometry(F_TwipsRect(2445, 1080, 1575, 300));
    ImDate1->setCalendarPopup(true);
    // "yyyy/mm/dd" style, mm the month
    ImDate1->setDisplayFormat(QString(L_S_DATE_FORMAT_IMPUTMAN_01).replace(QStringLiteral("mm"), QStringLiteral("MM")));
    Lbl_TimeSetting = caption(this, 1485);
    ImTime1 = new QTimeEdit(this);
    ImTime1->setGeometry(F_TwipsRect(2445, 1440, 1320, 300));
    ImTime1->setDisplayFormat(QStringLiteral("HH:mm"));
    Lbl_TimeFormat = caption(this, 1830);
    Opt_TimeFormat = optionRow(this, kFrameLeft, 1800, 4000, {60, 1725});
    Lbl_Unit = caption(this, 2190);
    Opt_Unit = optionRow(this, kFrameLeft, 2160, 4000, {60, 1725});
    Lbl_DateFormat = caption(this, 2565);
    Opt_DateFormat = optionRow(this, kFrameLeft, 2535, 4000, {60, 1725});
    Lbl_Buzzer = caption(this, 2940);
    Opt_Buzzer = optionRow(this, kFrameLeft, 2910, 4000, {60, 1725});
    Lbl_5731_1 = caption(this, 3315);
    Opt_5731Buzzer = optionRow(this, kFrameLeft, 3285, 6855, {60, 1725, 3390, 5055});
    Lbl_5731_2 = caption(this, 3690);
    Opt_5731Ave = optionRow(this, kFrameLeft, 3660, 6795, {60, 1005, 2310, 3720, 5040}, 1155);
    Lbl_5731_3 = caption(this, 4065);
    Opt_5731Event = optionRow(this, kFrameLeft, 4035, 4000, {60, 1725});
    // Read-only, frameless line edits that stand in for three of the captions when the language is
    // Polish. Their right edges match those of the labels: 1200 + 1095 = 2295.
    for (QLineEdit **t : {&Txt_Unit, &Txt_5731_1, &Txt_5731_2}) {
        *t = new QLineEdit(this);
        (*t)->setFrame(false);
        (*t)->setReadOnly(true);
        (*t)->setAlignment(Qt::AlignRight);
    }
    Txt_Unit->setGeometry(F_TwipsRect(1200, 2190, 1095, 255));
    Txt_5731_1->setGeometry(F_TwipsRect(0, 3315, 2295, 255));
    Txt_5731_2->setGeometry(F_TwipsRect(0, 3690, 2295, 255));

    Lbl_Hypo = caption(this, 4230);
    Opt_Hypo = optionRow(this, kFrameLeft, 4200, 5115, {60, 1725});
    // A child of the row's frame, like the unit label beside it, so hiding the frame hides both
    // and their positions count from the frame.
    Txt_HypoValue = new QLineEdit(Opt_Hypo.frame);
    Txt_HypoValue->setGeometry(F_TwipsRect(3480, 0, 615, 270));
    Txt_HypoValue->setAlignment(Qt::AlignRight);
    Lbl_HypoUnit = F_Label_New(Opt_Hypo.frame, 4200, 0, 900, 270);
    Lbl_ClockCounter = caption(this, 4470);
    Opt_ClockCounter = optionRow(this, kFrameLeft, 4440, 5115, {60, 1725});
    Cmb_MealClock = new QComboBox(Opt_ClockCounter.frame);
    Cmb_MealClock->setGeometry(F_TwipsRect(3480, 0, 855, 300));
    Lbl_MinUnit = F_Label_New(Opt_ClockCounter.frame, 4560, 0, 500, 270);
    Lbl_MealAmount = caption(this, 4950);
    Opt_MealAmount = optionRow(this, kFrameLeft, 4920, 4000, {60, 1725});
    Frame_Alarm = new QGroupBox(this);
    Frame_Alarm->setGeometry(F_TwipsRect(150, 5280, 8295, 1935));
    for (int i = 0; i < 4; ++i) {
        // Tops are 120, 600, 1080 and 1560; the last row ends at 1560 + 330 = 1890, just inside
        // the 1935 of the group box.
        const int top = 120 + 480 * i;
        Lbl_Alarm[i] = F_Label_New(Frame_Alarm, 960, top + 30, 1200, 255);
        Opt_Alarm[i] = optionRow(Frame_Alarm, 2235, top, 5000, {60, 1725});
        Cmb_Alarm_H[i] = new QComboBox(Opt_Alarm[i].frame);
        Cmb_Alarm_H[i]->setGeometry(F_TwipsRect(3480, 0, 615, 300));
        QLabel *sep = F_Label_New(Opt_Alarm[i].frame, 4185, 0, 135, 300);
        sep->setText(QStringLiteral(":"));
        Cmb_Alarm_M[i] = new QComboBox(Opt_Alarm[i].frame);
        Cmb_Alarm_M[i]->setGeometry(F_TwipsRect(4320, 0, 615, 300));
    }
    Lbl_SerialNo = caption(this, 7200);
    Lbl_ProductCode = F_Label_New(this, 2520, 7200, 600, 255);
    Lbl_ProductCode->setFont(QFont(QStringLiteral("Tahoma"), 9));
    Txt_SerialNo = new QLineEdit(this);
    Txt_SerialNo->setGeometry(F_TwipsRect(3045, 7155, 900, 300));
    Txt_SerialNo->setMaxLength(7);
    // Hidden store for the product code that the meter reported. The visible label starts with a
    // placeholder, so the write takes the code from here, and an empty field shows that no read
    // has arrived.
    Txt_ProductCode = new QLineEdit(this);
    Txt_ProductCode->setReadOnly(true);
    Txt_ProductCode->hide();
    // Hidden as well: it carries the calibration from the read to the write, so the user cannot
    // change it here.
    Combo2 = new QComboBox(this);
    Combo2->hide();

    const QString btn = QStringLiteral("background:%1;").arg(F_VbColor(0xFFC0C0).name());
    Cmd_Write = new QPushButton(this);
    Cmd_Write->setGeometry(F_TwipsRect(7365, 1125, 1800, 360));
    Cmd_Cancel = new QPushButton(this);
    Cmd_Cancel->setGeometry(F_TwipsRect(7365, 1515, 1800, 360));
    Cmd_Receive = new QPushButton(this);
    Cmd_Receive->setGeometry(F_TwipsRect(7365, 2475, 1800, 360));
    // The button stays hidden, but its handler is still used: the constructor calls it to post the
    // first read request.
    Cmd_Receive->hide();
    for (QPushButton *b : {Cmd_Write, Cmd_Cancel, Cmd_Receive})
        b->setStyleSheet(btn);
    connect(Cmd_Write, &QPushButton::clicked, this, &MeterSetup::Cmd_Write_Click);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &MeterSetup::Cmd_Cancel_Click);
    // idClicked reports user clicks, not buttons checked from code. S_ReadOptions_Select therefore
    // calls these handlers itself when it sets the rows from a read.
    connect(Opt_5731Buzzer.group, &QButtonGroup::idClicked, this, &MeterSetup::Opt_5731Buzzer_Click);
    connect(Opt_5731Ave.group, &QButtonGroup::idClicked, this, &MeterSetup::Opt_5731Ave_Click);
    connect(Opt_5731Event.group, &QButtonGroup::idClicked, this, [](int i) { G_MeterEventInput = short(i); });

    Timer1 = new QTimer(this);
    // Not started here. It is a repeating timer, so once running it keeps polling every two
    // seconds, or at whatever interval it is started with, until a result is ready.
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &MeterSetup::Timer1_Timer);
    Timer3 = new QTimer(this);
    // Single-shot, because each tick of the blinking message starts it again with a different
    // interval.
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, &MeterSetup::Timer3_Timer);

    // Load
    S_MeterSetupText_Set();
    for (QWidget *w : {static_cast<QWidget *>(Lbl_Hypo), static_cast<QWidget *>(Opt_Hypo.frame),
                       static_cast<QWidget *>(Lbl_ClockCounter), static_cast<QWidget *>(Opt_ClockCounter.frame),
                       static_cast<QWidget *>(Lbl_MealAmount), static_cast<QWidget *>(Opt_MealAmount.frame),
                       static_cast<QWidget *>(Frame_Alarm)})
        w->hide();
    PS_GamenSetting(0);
    // The unit is shown but cannot be changed: what the meter reported is what goes back to it.
    Opt_Unit.Opt(0)->setEnabled(false);
    Opt_Unit.Opt(1)->setEnabled(false);
    setFixedWidth(F_Twips(9300));
    S_Height_Set(4565);
    // The size has to be fixed before this, since rect() supplies the half width and half height
    // that are subtracted from the screen's centre.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    // The maintenance menu is hidden while this window is open; closeEvent shows it again on one
    // of its paths.
    if (G_MeterLinkHooks().mainteMenuVisible)
        G_MeterLinkHooks().mainteMenuVisible(false);
    ImDate1->setDate(F_Now().date());
    ImTime1->setTime(QTime(F_Now().time().hour(), F_Now().time().minute()));
    Combo2->addItems({QStringLiteral("Capillary"), QStringLiteral("Arterial"), QStringLiteral("Neonatal")});
    Txt_ProductCode->clear();
    Txt_SerialNo->clear();
    Lbl_ProductCode->setText(QStringLiteral("63xxx"));
    Txt_HypoValue->clear();
    // The limit follows the permitted range: 10 to 80 mg/dL needs two characters, 0.6 to 4.4
    // mmol/L needs three with the separator.
    Txt_HypoValue->setMaxLength(G_UNIT_FLG == QLatin1String("1") ? 2 : 3);
    for (QWidget *w : {static_cast<QWidget *>(Lbl_5731_1), static_cast<QWidget *>(Lbl_5731_2),
                       static_cast<QWidget *>(Lbl_5731_3), static_cast<QWidget *>(Opt_5731Buzzer.frame),
                       static_cast<QWidget *>(Opt_5731Ave.frame), static_cast<QWidget *>(Opt_5731Event.frame)})
        w->hide();
    // Clears a finished state left by an earlier exchange, which Timer1_Timer would otherwise take
    // for the answer to the read requested below.
    G_MeterExchangeState = 0;
    // Cleared before the layout call, so the window opens with the buzzer-level and average rows
    // but without the hypo, meal and alarm rows, until a read tells which model is connected.
    G_MeterProductCode.clear();
    PS_GamenSetting(1);
    Cmd_Receive_Click();
    Timer3->start(500);
}

MeterSetup::~MeterSetup() = default;

void MeterSetup::S_Height_Set(int twips) { setFixedHeight(F_Twips(twips)); }

// Sets the captions and fonts, fills the lists and picks the message control for the language. It
// is meant to run once per window: the alarm lists are appended to without being cleared, so a
// second call would double their entries.
void MeterSetup::S_MeterSetupText_Set()
{
    setWindowTitle(L_F_METER_SETUP_FRM_CAPTION_1);
    Lbl_DateSetting->setText(L_F_METER_SETUP_LBL_DATE_SETTING);
    Lbl_TimeSetting->setText(L_F_METER_SETUP_LBL_TIME_SETTING);
    Lbl_TimeFormat->setText(L_F_METER_SETUP_LBL_TIME_FORMAT);
    Lbl_Unit->setText(L_F_METER_SETUP_LBL_UNIT_1);
    Lbl_DateFormat->setText(L_F_METER_SETUP_LBL_DATE_FORMAT);
    Lbl_Buzzer->setText(L_F_METER_SETUP_Lbl_Buzzer);
    Lbl_5731_1->setText(L_F_METER_SETUP_Lbl_Buzzer);
    Lbl_5731_2->setText(L_F_METER_SETUP_LBL_5731_AVEREGE_1);
    Lbl_5731_3->setText(L_F_METER_SETUP_LBL_5731_EVENT_1);
    Lbl_Hypo->setText(L_F_METER_SETUP_Lbl_Hypo);
    Lbl_ClockCounter->setText(L_F_METER_SETUP_Lbl_Clock_Counter);
    Lbl_MealAmount->setText(L_F_METER_SETUP_Lbl_Meal_Amount);
    Frame_Alarm->setTitle(L_F_METER_SETUP_Lbl_Alarm);
    for (int i = 0; i < 4; ++i)
        Lbl_Alarm[i]->setText(L_F_METER_SETUP_Lbl_Alarm + "-" + QString::number(i + 1));
    Lbl_SerialNo->setText(L_F_METER_SETUP_LBL_SERIAL_NO);
    Opt_TimeFormat.Opt(0)->setText(L_F_METER_SETUP_OPT_TIME_FORMAT_0);
    Opt_TimeFormat.Opt(1)->setText(L_F_METER_SETUP_OPT_TIME_FORMAT_1);
    Opt_Unit.Opt(0)->setText(QStringLiteral("mg/dL"));
    Opt_Unit.Opt(1)->setText(QStringLiteral("mmol/L"));
    Opt_DateFormat.Opt(0)->setText(L_F_METER_SETUP_OPT_DATE_FORMAT_0);
    Opt_DateFormat.Opt(1)->setText(L_F_METER_SETUP_OPT_DATE_FORMAT_1);
    Opt_Buzzer.Opt(0)->setText(L_F_METER_SETUP_Opt_Buzzer_0);
    Opt_Buzzer.Opt(1)->setText(L_F_METER_SETUP_Opt_Buzzer_1);
    const QString buzz[] = {L_F_METER_SETUP_OPT_5731_BUZZER_0, L_F_METER_SETUP_OPT_5731_BUZZER_1,
                            L_F_METER_SETUP_OPT_5731_BUZZER_2, L_F_METER_SETUP_OPT_5731_BUZZER_3};
    for (int i = 0; i < 4; ++i)
        Opt_5731Buzzer.Opt(i)->setText(buzz[i]);
    Opt_5731Ave.Opt(0)->setText(L_F_METER_SETUP_OPT_5731_AVE_0);
    Opt_5731Ave.Opt(1)->setText(L_F_METER_SETUP_OPT_5731_AVE_1);
    Opt_5731Ave.Opt(2)->setText(L_F_METER_SETUP_OPT_5731_AVE_2);
    Opt_5731Event.Opt(0)->setText(L_F_METER_SETUP_OPT_5731_EVENT_0);
    Opt_5731Event.Opt(1)->setText(L_F_METER_SETUP_OPT_5731_EVENT_1);
    QList<OptionRow *> onOff = {&Opt_Hypo, &Opt_ClockCounter, &Opt_MealAmount};
    for (OptionRow &a : Opt_Alarm)
        onOff << &a;
    // These rows run the other way round from Opt_Buzzer: index 0 is off and index 1 is on, which
    // is why the two buzzer captions are swapped here. Reading and writing rely on the same order.
    for (OptionRow *r : onOff) {
        r->Opt(0)->setText(L_F_METER_SETUP_Opt_Buzzer_1);
        r->Opt(1)->setText(L_F_METER_SETUP_Opt_Buzzer_0);
    }
    Lbl_HypoUnit->setText(G_UNIT_FLG == QLatin1String("1") ? QStringLiteral("mg/dL") : QStringLiteral("mmol/L"));
    Lbl_MinUnit->setText(L_C_COMMON_Minute_Unit_1);
    Cmd_Receive->setText(L_F_METER_SETUP_Cmd_Receive);
    Cmd_Write->setText(L_F_METER_SETUP_Cmd_Write);
    Cmd_Cancel->setText(L_F_METER_SETUP_Cmd_Cancel);
    Cmb_MealClock->clear();
    Cmb_MealClock->addItem(QStringLiteral("-"));
    // Twelve steps of a quarter of an hour, 0 to 165 minutes, after the "-" entry at index 0.
    for (int m = 0; m <= 165; m += 15)
        Cmb_MealClock->addItem(QString::number(m));
    Cmb_MealClock->setCurrentIndex(0);
    for (int i = 0; i < 4; ++i) {
        for (int h = 0; h < 24; ++h)
            Cmb_Alarm_H[i]->addItem(two(QString::number(h)));
        for (int m = 0; m < 60; m += 5)
            Cmb_Alarm_M[i]->addItem(two(QString::number(m)));
    }
    if (G_Language != QLatin1String("Japanese")) {
        const QFont ui(G_FONT_NAME_1, int(G_FONT_SIZE_1));
        setFont(ui);
        const QList<QWidget *> keep = {Combo2};
        // findChildren searches every level, so the radio buttons and lists inside the frames are
        // reached too. The message controls are left out because they get sizes of their own.
        for (QWidget *w : findChildren<QWidget *>())
            if (!keep.contains(w) && w != Txt_Message && w != Lst_Message)
                S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
        S_ControlFont_Set(Txt_Message, G_FONT_NAME_1, 12);
    }
    // Polish swaps three labels for the line edits at the same places and shows its messages in
    // the list. Other languages hide those four controls.
    if (G_Language == QLatin1String("Polish")) {
        Txt_Unit->setText(L_F_METER_SETUP_LBL_UNIT_1);
        Txt_5731_1->setText(L_F_METER_SETUP_Lbl_Buzzer);
        Txt_5731_2->setText(L_F_METER_SETUP_LBL_5731_AVEREGE_1);
        Lbl_Unit->hide();
        Lbl_5731_1->hide();
        Lbl_5731_2->hide();
        S_ControlFont_Set(Lst_Message, G_FONT_NAME_1, 9);
        // Emptied, not hidden: the list was created later and lies on top of it.
        Txt_Message->clear();
    } else {
        Txt_Unit->hide();
        Txt_5731_1->hide();
        Txt_5731_2->hide();
        Lst_Message->hide();
    }
    S_MessageColor_Set(0xC0C000);
}

// Replaces the message in whichever control the language uses. The list is cleared first, so it
// holds a single line and Message() can read item 0.
void MeterSetup::S_Message_Set(const QString &text)
{
    if (G_Language == QLatin1String("Polish")) {
        Lst_Message->clear();
        Lst_Message->addItem(text);
    } else {
        Txt_Message->setPlainText(text);
    }
}

QString MeterSetup::Message() const
{
    return G_Language == QLatin1String("Polish") ? (Lst_Message->count() ? Lst_Message->item(0)->text() : QString())
                                                 : Txt_Message->toPlainText();
}

void MeterSetup::S_MessageColor_Set(unsigned bbggrr)
{
    // Kept because Timer3_Timer compares it to decide which colour comes next.
    m_msgColor = bbggrr;
    // The number is in blue-green-red order: 0xFFFF80 has full blue and green with half red, a
    // light cyan, and 0xC0C000 is a darker one.
    const QString css = QStringLiteral("background:black;color:%1;").arg(F_VbColor(bbggrr).name());
    Txt_Message->setStyleSheet(css);
    Lst_Message->setStyleSheet(css);
}

// Blinks the message by switching between two colours: the light one stands for 1200 ms, the dark
// one for 150 ms, so a full cycle takes 1350 ms. The constructor's 500 ms start gives the first
// switch to light.
void MeterSetup::Timer3_Timer()
{
    if (m_msgColor == 0xFFFF80) {
        S_MessageColor_Set(0xC0C000);
        Timer3->start(150);
    } else {
        S_MessageColor_Set(0xFFFF80);
        if (G_Language == QLatin1String("Chinese") || G_Language == QLatin1String("Korean"))
            S_ControlFont_Set(Txt_Message, G_FONT_NAME_1, 12);
        Timer3->start(1200);
    }
}

// Lays out the rows for the connected model. Mode 0 is the short form with a plain on/off buzzer
// row; any other mode shows buzzer levels and averages, then adds further rows or adjusts options
// by G_MeterProductCode. The code must therefore be set before the call, and the call repeated
// when it changes.
void MeterSetup::PS_GamenSetting(int S_Mode)
{
    const bool polish = G_Language == QLatin1String("Polish");
    const QString p = G_MeterProductCode;
    if (S_Mode == 0) {
        for (QWidget *w : {static_cast<QWidget *>(Lbl_5731_1), static_cast<QWidget *>(Lbl_5731_2),
                           static_cast<QWidget *>(Txt_5731_1), static_cast<QWidget *>(Txt_5731_2),
                           static_cast<QWidget *>(Lbl_5731_3), static_cast<QWidget *>(Opt_5731Buzzer.frame),
                           static_cast<QWidget *>(Opt_5731Ave.frame), static_cast<QWidget *>(Opt_5731Event.frame)})
            w->hide();
        Lbl_Buzzer->show();
        Opt_Buzzer.frame->show();
        moveRow(Lbl_SerialNo, Txt_SerialNo, 3345, 3300);
        Lbl_ProductCode->move(Lbl_ProductCode->x(), F_Twips(3345));
        S_Height_Set(4565);
        return;
    }
    (polish ? static_cast<QWidget *>(Txt_5731_1) : Lbl_5731_1)->show();
    (polish ? static_cast<QWidget *>(Txt_5731_2) : Lbl_5731_2)->show();
    showRow(Lbl_5731_3, Opt_5731Event, true);
    Opt_5731Buzzer.frame->show();
    Opt_5731Ave.frame->show();
    Lbl_Buzzer->hide();
    Opt_Buzzer.frame->hide();
    moveRow(polish ? static_cast<QWidget *>(Txt_5731_1) : Lbl_5731_1, Opt_5731Buzzer.frame, 2970, 2940);
    moveRow(polish ? static_cast<QWidget *>(Txt_5731_2) : Lbl_5731_2, Opt_5731Ave.frame, 3345, 3315);
    moveRow(Lbl_5731_3, Opt_5731Event.frame, 3720, 3690);
    moveRow(Lbl_SerialNo, Txt_SerialNo, 4095, 4050);
    Lbl_ProductCode->move(Lbl_ProductCode->x(), F_Twips(4095));
    S_Height_Set(5315);
    // the event-input row has no place in any layout
    showRow(Lbl_5731_3, Opt_5731Event, false);
    // The 5731- has no third buzzer choice, so the fourth moves from 5055 into its place at 3390.
    // It keeps index 3, and Opt_5731Buzzer_Click translates that index into the level for this
    // model.
    if (p != QLatin1String("5731-")) {
        Opt_5731Buzzer.Opt(2)->show();
        Opt_5731Buzzer.Opt(3)->move(F_Twips(5055), 0);
    } else {
        Opt_5731Buzzer.Opt(2)->hide();
        Opt_5731Buzzer.Opt(3)->move(F_Twips(3390), 0);
        Opt_5731Buzzer.Opt(3)->raise();
    }
    const bool ext = is632(p);
    showRow(Lbl_Hypo, Opt_Hypo, ext);
    showRow(Lbl_ClockCounter, Opt_ClockCounter, ext);
    showRow(Lbl_MealAmount, Opt_MealAmount, ext);
    Frame_Alarm->setVisible(ext);
    // Options 1 and 2 are visible in both cases. The 632 and 633 models offer 1 to 4, the others 0
    // to 2.
    Opt_5731Ave.Opt(3)->setVisible(ext);
    Opt_5731Ave.Opt(4)->setVisible(ext);
    Opt_5731Ave.Opt(0)->setVisible(!ext);
    if (ext) {
        showRow(Lbl_5731_3, Opt_5731Event, false);
        const QString caps[] = {L_F_METER_SETUP_OPT_5731_AVE2_1, L_F_METER_SETUP_OPT_5731_AVE2_2,
                                L_F_METER_SETUP_OPT_5731_AVE2_3, L_F_METER_SETUP_OPT_5731_AVE2_4};
        Opt_5731Ave.Opt(0)->resize(F_Twips(900), Opt_5731Ave.Opt(0)->height());
        for (int i = 1; i <= 4; ++i) {
            // Each average option lines up under the buzzer option one index lower. x() is already
            // in pixels, and the last buzzer option must have been placed by the product check
            // above, or option 4 would land on its old position.
            Opt_5731Ave.Opt(i)->setGeometry(Opt_5731Buzzer.Opt(i - 1)->x(), 0, F_Twips(1155), F_Twips(300));
            Opt_5731Ave.Opt(i)->setText(caps[i - 1]);
        }
        moveRow(Lbl_Hypo, Opt_Hypo.frame, 3720, 3690);
        moveRow(Lbl_ClockCounter, Opt_ClockCounter.frame, 4095, 4065);
        moveRow(Lbl_MealAmount, Opt_MealAmount.frame, 4470, 4440);
        // The alarm box takes 4665 to 4665 + 1935 = 6600, so the serial number row follows at
        // 6690.
        Frame_Alarm->move(Frame_Alarm->x(), F_Twips(4665));
        moveRow(Lbl_SerialNo, Txt_SerialNo, 6720, 6690);
        Lbl_ProductCode->move(Lbl_ProductCode->x(), F_Twips(6720));
        S_Height_Set(7765);
    } else {
        // Also takes back what the longer layout changed: options 1 and 2 get their own captions,
        // places and widths again. At 1635 wide, option 1 ends at 1725 + 1635 = 3360, just short
        // of option 2 at 3390.
        for (int i = 0; i <= 2; ++i)
            Opt_5731Ave.Opt(i)->resize(F_Twips(1635), F_Twips(300));
        Opt_5731Ave.Opt(1)->move(F_Twips(1725), 0);
        Opt_5731Ave.Opt(2)->move(F_Twips(3390), 0);
        Opt_5731Ave.Opt(1)->setText(L_F_METER_SETUP_OPT_5731_AVE_1);
        Opt_5731Ave.Opt(2)->setText(L_F_METER_SETUP_OPT_5731_AVE_2);
    }
}

// Turns the chosen index into the on flag and the level that are written to the meter. Index 0 is
// off with level 0.
void MeterSetup::Opt_5731Buzzer_Click(int index)
{
    G_MeterBuzzerAnd24h[0] = index == 0 ? 0 : 1;
    // Index 3 is the highest choice on screen but not the same level everywhere: it is stored as 2
    // for the 5731- and as 3 for the others. S_ReadOptions_Select does the reverse.
    G_MeterBuzzerLevel = short(index == 3 ? (G_MeterProductCode == QLatin1String("5731-") ? 2 : 3) : index);
    // The ON/OFF row is hidden where the levels are shown: keep it in step, so that the flag
    // written is the one the user set.
    Opt_Buzzer.Select(index == 0 ? 1 : 0);
}

// The index is stored as the kind without translation, so index 0 means both average off and kind
// 0.
void MeterSetup::Opt_5731Ave_Click(int index)
{
    G_MeterAverageOn = index == 0 ? 0 : 1;
    G_MeterAverageKind = short(index);
}

// Shows the buzzer, average and event settings of a read in the rows for that model. It works from
// the shared variables, so the product code and the settings must be in place before it is called.
void MeterSetup::S_ReadOptions_Select()
{
    const QString p = G_MeterProductCode;
    // Selects a button and runs its click handler, so the shared variables end up with exactly
    // what the row shows. A value outside the known choices is thereby brought to the nearest case
    // handled below.
    auto pick = [](OptionRow &row, int i, const std::function<void(int)> &click) {
        row.Select(i);
        if (click && row.Opt(i))
            click(i);
    };
    // Products other than the 5731- and the 63 family get the short form, and their level and
    // average values stay as read.
    if (p != QLatin1String("5731-") && p.left(2) != QLatin1String("63")) {
        PS_GamenSetting(0);
        return;
    }
    PS_GamenSetting(1);
    pick(Opt_5731Event, G_MeterEventInput, [](int i) { G_MeterEventInput = short(i); });
    // 3 is the choice when no test below matches. With the buzzer on and level 2, a 6326 selects
    // index 2, while a 5731- falls through to index 3, its highest choice.
    int b = 3;
    if (G_MeterBuzzerAnd24h[0] != 1)
        b = 0;
    else if (G_MeterBuzzerLevel == 1)
        b = 1;
    else if (G_MeterBuzzerLevel == 2 && p.left(2) == QLatin1String("63"))
        b = 2;
    pick(Opt_5731Buzzer, b, [this](int i) { Opt_5731Buzzer_Click(i); });
    int a = 0;
    // On these models a kind outside 1 to 4 has no button and gives -1. With the average off,
    // index 0 is picked, whose button is hidden, so no visible option is marked. Other models take
    // kind 1 as it is and treat any other kind as 2.
    if (is632(p)) {
        if (G_MeterAverageOn == 1) {
            a = (G_MeterAverageKind >= 1 && G_MeterAverageKind <= 4) ? G_MeterAverageKind : -1;
        }
    } else if (G_MeterAverageOn == 1) {
        a = G_MeterAverageKind == 1 ? 1 : 2;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop and then restored. No handler runs here, which leaves the average kind as the
    // meter reported it.
    if (a < 0) {
        // no visible choice: none selected
        Opt_5731Ave.group->setExclusive(false);
        for (QRadioButton *o : Opt_5731Ave.opts)
            o->setChecked(false);
        Opt_5731Ave.group->setExclusive(true);
    } else {
        pick(Opt_5731Ave, a, [this](int i) { Opt_5731Ave_Click(i); });
    }
}

// Swaps the level and average rows for the plain buzzer row. Unlike PS_GamenSetting(0) it moves
// nothing, so the serial number row and the window height stay as they are.
void MeterSetup::S_IndexedRows_Show()
{
    for (QWidget *w : {static_cast<QWidget *>(Lbl_5731_1), static_cast<QWidget *>(Lbl_5731_2),
                       static_cast<QWidget *>(Lbl_5731_3), static_cast<QWidget *>(Opt_5731Buzzer.frame),
                       static_cast<QWidget *>(Opt_5731Ave.frame), static_cast<QWidget *>(Opt_5731Event.frame),
                       static_cast<QWidget *>(Txt_5731_1), static_cast<QWidget *>(Txt_5731_2)})
        w->hide();
    Lbl_Buzzer->show();
    Opt_Buzzer.frame->show();
}

// Waits for the exchange to finish, then copies the settings read into the controls. While the
// state is not 1 it returns with the timer still running, so the next tick looks again.
void MeterSetup::Timer1_Timer()
{
    if (G_MeterExchangeState != 1)
        return;
    Timer1->stop();
    bool ok = false;
    const int d = G_MeterDate.left(6).toInt(&ok);
    // Two-digit years are placed by the whole number: "980512" is above 900000 and becomes
    // 19980512, while "240315" becomes 20240315. A date that is too short or not numeric leaves
    // the picker unchanged.
    if (ok && G_MeterDate.size() >= 6) {
        G_MeterDate = (d > 900000 ? QStringLiteral("19") : QStringLiteral("20")) + G_MeterDate.left(6);
        ImDate1->setDate(QDate::fromString(G_MeterDate, QStringLiteral("yyyyMMdd")));
    }
    ImTime1->setTime(QTime::fromString(G_MeterTime.left(4), QStringLiteral("HHmm")));
    Opt_TimeFormat.Select(G_MeterBuzzerAnd24h[1] == 1 ? 1 : 0);
    Opt_Unit.Select(G_MeterUnitMmol == 1 ? 1 : 0);
    Opt_DateFormat.Select(G_MeterDateFormatDM == 1 ? 1 : 0);
    // Index 0 of this row is on, so the flag is turned round, as it is again when writing.
    Opt_Buzzer.Select(G_MeterBuzzerAnd24h[0] == 1 ? 0 : 1);
    Combo2->setCurrentIndex(G_MeterCalibration == 0 ? 0 : G_MeterCalibration == 1 ? 1 : 2);
    Txt_ProductCode->setText(G_MeterProductCode);
    Lbl_ProductCode->setText(G_MeterProductCode);
    // Just these two models have their hypo, meal and alarm values copied, in step with the same
    // test in Cmd_Write_Click.
    if (isTen(G_MeterProductCode)) {
        Opt_Hypo.Select(G_MeterHypoOn == 1 ? 1 : 0);
        Opt_ClockCounter.Select(G_MeterMealTimerOn == 1 ? 1 : 0);
        Opt_MealAmount.Select(G_MeterMealAmountOn == 1 ? 1 : 0);
        // Gathers the four sets of separate variables so that index i serves alarm i + 1 in each
        // array.
        const short on[] = {G_MeterAlarmOn1, G_MeterAlarmOn2, G_MeterAlarmOn3, G_MeterAlarmOn4};
        const QString hours[] = {G_MeterAlarmHour1, G_MeterAlarmHour2, G_MeterAlarmHour3, G_MeterAlarmHour4};
        const QString mins[] = {G_MeterAlarmMinute1, G_MeterAlarmMinute2, G_MeterAlarmMinute3, G_MeterAlarmMinute4};
        for (int i = 0; i < 4; ++i) {
            Opt_Alarm[i].Select(on[i] == 1 ? 1 : 0);
            Cmb_Alarm_H[i]->setCurrentIndex(Cmb_Alarm_H[i]->findText(two(hours[i])));
            Cmb_Alarm_M[i]->setCurrentIndex(Cmb_Alarm_M[i]->findText(two(mins[i])));
        }
        // The shared value is in mg/dL whichever unit is displayed. 70 is shown as 70, or as 70 /
        // 18 = 3.89, rounded to 3.9 mmol/L.
        Txt_HypoValue->setText(G_UNIT_FLG == QLatin1String("1")
                                   ? QString::number(G_MeterHypoValue)
                                   : F_Round_Format(G_MeterHypoValue / 18.0, 1).trimmed());
        Cmb_MealClock->clear();
        if (G_MeterMealTimerOn == 1)
            Cmb_MealClock->addItem(QStringLiteral("-"));
        for (int m = 0; m <= 165; m += 15)
            Cmb_MealClock->addItem(QString::number(m));
        Cmb_MealClock->setCurrentIndex(0);
    }
    Txt_SerialNo->setText(G_MeterSerialNo);
    G_MeterStoredCount = 0;
    S_Message_Set(L_F_METER_SETUP_MESSAGE_08 + " " + L_F_METER_SETUP_MESSAGE_09);
    // Marks the result as taken, so it is not handled a second time. Writing is enabled only now,
    // after the controls hold the meter's own values.
    G_MeterExchangeState = 0;
    Cmd_Write->setEnabled(true);
}

// Asks for a fresh read. Nothing is sent from here: the link looks at G_MeterRequest when the
// meter calls and then starts the settings read.
void MeterSetup::Cmd_Receive_Click()
{
    // A download of readings is running; changing the request or the state now would interfere
    // with it.
    if (G_MeterRequest == 0 && G_MeterExchangeState == 2)
        return;
    G_MeterRequest = 3;
    G_MeterExchangeState = 0;
    S_Message_Set(G_Language == QLatin1String("Japanese") ? L_F_METER_SETUP_MESSAGE_04 + " " + L_F_METER_SETUP_MESSAGE_06
                                                         : L_F_METER_SETUP_MESSAGE_04);
    // This timer rests while the window is waiting for the meter; closeEvent starts it again.
    FormOf<CommForm>().Timer3->stop();
    // Emptying the hidden code and disabling the button keep values from an earlier read from
    // being written before the new ones arrive.
    Txt_ProductCode->clear();
    Cmd_Write->setEnabled(false);
}

// Checks the entries, stores them in the shared variables and requests the write. The variables
// are changed only after the checks have passed, so a refused entry leaves them as they were.
void MeterSetup::Cmd_Write_Click()
{
    if (Txt_SerialNo->text() == QLatin1String("0000000")) {
        F_MsgBox(L_F_METER_SETUP_MESSAGE_03, vbExclamation);
        return;
    }
    if (G_MeterRequest == 0 && G_MeterExchangeState == 2)
        return;
    // While the flag is set, S_LinkStart leaves a calling meter unanswered, so no exchange starts
    // behind the open message.
    auto box = [](const QString &t) {
        G_MsgBoxOpen = 1;
        F_MsgBox(t, vbExclamation);
        G_MsgBoxOpen = 0;
    };
    // The request is still 3 only while the read is the latest thing asked for. After a reset of
    // the link it is 0, and with a write already waiting it is 1; both end here with a message.
    if (G_MeterRequest != 3) {
        box(L_F_METER_SETUP_MESSAGE_04);
        return;
    }
    // The checks do not stop at the first failure, and a later Unfilled replaces Range. A missing
    // entry is therefore reported before a hypo value that is out of range.
    enum { Ok, Unfilled, Range } result = Ok;
    for (const OptionRow *r : {&Opt_TimeFormat, &Opt_DateFormat, &Opt_Unit, &Opt_Buzzer})
        if (r->Selected() < 0)
            result = Unfilled;
    if (Combo2->currentText().isEmpty())
        result = Unfilled;
    const bool mg = G_UNIT_FLG == QLatin1String("1");
    if (isTen(G_MeterProductCode)) {
        if (Txt_HypoValue->text().isEmpty()) {
            result = Unfilled;
            Txt_HypoValue->setFocus();
        } else {
            const double v = F_Val(Txt_HypoValue->text());
            // Both limits are allowed values. A text that is no number reads as 0 and so ends up
            // here as out of range.
            if (mg ? (v < 10 || v > 80) : (v < 0.6 || v > 4.4)) {
                result = Range;
                Txt_HypoValue->setFocus();
            }
        }
    }
    // Used for the checks alone: a field of nothing but spaces counts as empty and is cleared,
    // while other texts stay in the control as typed.
    auto trimmedRight = [](const QString &s) {
        QString t = s;
        while (t.endsWith(' '))
            t.chop(1);
        return t;
    };
    if (trimmedRight(Lbl_ProductCode->text()).isEmpty()) {
        Lbl_ProductCode->clear();
        result = Unfilled;
    }
    // This is the test that catches a missing read, since the label tested above starts with a
    // placeholder and passes.
    if (trimmedRight(Txt_ProductCode->text()).isEmpty()) {
        Txt_ProductCode->clear();
        result = Unfilled;
    }
    if (trimmedRight(Txt_SerialNo->text()).isEmpty()) {
        Txt_SerialNo->clear();
        Txt_SerialNo->setFocus();
        result = Unfilled;
    }
    if (result == Unfilled) {
        box(L_F_METER_SETUP_MESSAGE_05);
        return;
    }
    if (result == Range) {
        QString t = L_F_METER_SETUP_MESSAGE_12;
        // replace() changes t itself, which is why the message text is copied first. The
        // placeholder gives way to the range in the unit shown.
        box(t.replace(QStringLiteral("xxxxx"), mg ? L_C_COMMON_Hypo_Range_1 : L_C_COMMON_Hypo_Range_2));
        return;
    }
    // Back to the meter's six-digit form, without the century that Timer1_Timer put in front.
    G_MeterDate = ImDate1->date().toString(QStringLiteral("yyMMdd"));
    G_MeterTime = ImTime1->time().toString(QStringLiteral("HHmm"));
    G_MeterBuzzerAnd24h[1] = Opt_TimeFormat.Selected() == 1 ? 1 : 0;
    G_MeterUnitMmol = Opt_Unit.Selected() == 1 ? 1 : 0;
    G_MeterBuzzerAnd24h[0] = Opt_Buzzer.Selected() == 0 ? 1 : 0;
    G_MeterCalibration = Combo2->currentText() == QLatin1String("Arterial") ? 1
                       : Combo2->currentText() == QLatin1String("Neonatal") ? 2 : 0;
    G_MeterDateFormatDM = Opt_DateFormat.Selected() == 0 ? 0 : 1;
    G_MeterProductCode = F_Text_Cut(Txt_ProductCode->text(), 5);
    if (isTen(G_MeterProductCode)) {
        G_MeterHypoOn = Opt_Hypo.Selected() == 0 ? 0 : 1;
        // Converted to mg/dL and cut to a whole number: 3.9 * 18 = 70.2 is stored as 70, which
        // shows as 3.9 again after a read. The upper limit of 4.4 gives 79.
        G_MeterHypoValue = short(mg ? int(F_Val(Txt_HypoValue->text())) : int(std::floor(F_Val(Txt_HypoValue->text()) * 18)));
        G_MeterMealTimerOn = Opt_ClockCounter.Selected() == 0 ? 0 : 1;
        // Minutes become seconds, so 45 is stored as 2700. The "-" entry has no minutes and is
        // stored as -1.
        G_MeterMealTimerSec = Cmb_MealClock->currentIndex() == 0 ? -1 : Cmb_MealClock->currentText().toInt() * 60;
        G_MeterMealAmountOn = Opt_MealAmount.Selected() == 0 ? 0 : 1;
        // Pointers let one loop fill the separately named variables; the three arrays must keep
        // the same alarm order.
        short *on[] = {&G_MeterAlarmOn1, &G_MeterAlarmOn2, &G_MeterAlarmOn3, &G_MeterAlarmOn4};
        QString *hours[] = {&G_MeterAlarmHour1, &G_MeterAlarmHour2, &G_MeterAlarmHour3, &G_MeterAlarmHour4};
        QString *mins[] = {&G_MeterAlarmMinute1, &G_MeterAlarmMinute2, &G_MeterAlarmMinute3, &G_MeterAlarmMinute4};
        for (int i = 0; i < 4; ++i) {
            *on[i] = Opt_Alarm[i].Selected() == 0 ? 0 : 1;
            *hours[i] = Cmb_Alarm_H[i]->currentText();
            *mins[i] = Cmb_Alarm_M[i]->currentText();
        }
    }
    G_MeterSerialNo = Txt_SerialNo->text() == QLatin1String("???????") ? QStringLiteral("0000000")
                                                                      : F_Text_Cut(Txt_SerialNo->text(), 7);
    // The old state is cleared before the request is set. The write itself begins in S_LinkStart,
    // which takes these variables when the meter next calls.
    G_MeterExchangeState = 0;
    G_MeterRequest = 1;
    S_Message_Set(L_F_METER_SETUP_MESSAGE_06);
}

// Decides whether the window may go and what follows it: registering a patient with the meter's
// serial number, a question to the user, or the return of the maintenance menu.
void MeterSetup::closeEvent(QCloseEvent *e)
{
    // The closing has been settled already, so a further close event is accepted without asking or
    // handing over again.
    if (m_unloaded) {
        e->accept();
        return;
    }
    // Reverses what Cmd_Receive_Click set up: the timer runs again, and with the request at 0 the
    // meter's next call is a download of readings.
    FormOf<CommForm>().Timer3->start();
    G_MeterRequest = 0;
    if (G_METER_SERIAL == QLatin1String("0000000")) {
        // Hand over the serial number the meter holds (the read after the write), not what was
        // typed: a serial typed but never written is not the meter's.
        const QString held = G_MeterSerialNo.trimmed();
        if (!held.isEmpty() && held != QLatin1String("0000000")) {
            S_ReceptionNotice_Close();
            if (QWidget *menu = F_MainMenu_Get())
                menu->show();
            F_MsgBox(L_F_METER_SETUP_MESSAGE_01, vbExclamation);
            // Set before the registration hook is called, so that a close event arriving while it
            // runs takes the short path above.
            m_unloaded = true;
            e->accept();
            // Both timers are stopped so that neither fires on a window that is about to go.
            Timer1->stop();
            Timer3->stop();
            if (G_MenuWindowHooks().editPatientRegister)
                G_MenuWindowHooks().editPatientRegister(held, G_MeterProductCode);
            // The unload is left for later because this handler is still running on the object.
            FormUnloadLater<MeterSetup>(this);
            return;
        }
        // The second button, No, is the default, so pressing Enter keeps the window open. Since
        // m_unloaded is still false then, the next attempt to close asks again.
        if (F_MsgBox(L_F_METER_SETUP_MESSAGE_02, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) {
            e->ignore();
            return;
        }
        if (QWidget *menu = F_MainMenu_Get())
            menu->show();
    } else if (G_MeterLinkHooks().mainteMenuVisible) {
        G_MeterLinkHooks().mainteMenuVisible(true);
    }
    m_unloaded = true;
    Timer1->stop();
    Timer3->stop();
    e->accept();
    FormUnloadLater<MeterSetup>(this);
}
