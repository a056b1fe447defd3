/*
 * Lets the user edit the clinic's settings, which live in the G_ globals and in the database.
 * F_EditMasterInf_Open gets the window and calls Form_Load, which refreshes the globals, takes two
 * snapshots and fills the controls. Edits set a changed mark that makes the save button blink and
 * closing ask first. Cmd_Save_Click checks the entries, copies them into the globals, writes the
 * columns that differ from the snapshots and closes. The snapshots m_fileAtOpen and m_shownAtOpen
 * therefore have to be complete before the user can edit.
 */
#include "settings/editmasterinf.h"

#include "frame/files.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/textlimit.h"
#include "frame/units.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "frame/progress.h"
#include "records/worktable.h"
#include "settings/glulimit.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {
// Written as blue, green, red: 0xFFC0C0 has blue at FF and is a light blue, 0x8080FF has red at FF
// and is a light red. F_VbColor converts them.
const unsigned kBlue = 0xFFC0C0;
const unsigned kRed = 0x8080FF;
const int kCutHeight = 1320; // the mail-attachment row, absent where the comment mail is not offered

// Without a border the frame is an invisible group: radio buttons exclude one another among
// siblings, so each option pair needs a frame of its own.
QFrame *frameNew(QWidget *parent, int left, int top, int width, int height, bool border = true)
{
    auto *f = new QFrame(parent);
    f->setGeometry(F_TwipsRect(left, top, width, height));
    if (border) {
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
    }
    return f;
}

QLineEdit *lineNew(QWidget *parent, int left, int top, int width, int height)
{
    auto *t = new QLineEdit(parent);
    t->setGeometry(F_TwipsRect(left, top, width, height));
    return t;
}

// Stands in for a label, hence no border, no editing and no focus. It starts at 0, 0 until
// S_FormText_Apply moves it onto its label.
QLineEdit *captionBoxNew(QWidget *parent, int width, int height)
{
    QLineEdit *t = lineNew(parent, 0, 0, width, height);
    t->setFrame(false);
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    return t;
}

// The counterpart for captions of more than one line. Without scroll bars and document margin the
// whole rectangle is left for the text.
QPlainTextEdit *wrapBoxNew(QWidget *parent, int width, int height)
{
    auto *t = new QPlainTextEdit(parent);
    t->setGeometry(F_TwipsRect(0, 0, width, height));
    t->setFrameShape(QFrame::NoFrame);
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->document()->setDocumentMargin(0);
    return t;
}

bool isOneOf(const QString &language, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (language == QLatin1String(n))
            return true;
    return false;
}

// The list item of a stored number; none when it lies outside the list.
void selectItem(QComboBox *list, const QString &stored, int offset)
{
    // With offset 1 a stored "3" gives index 2. Text that is no number selects nothing, and so
    // does "0" with offset 1, which gives -1.
    bool ok = false;
    const int index = stored.trimmed().toInt(&ok) - offset;
    list->setCurrentIndex(ok && index >= 0 && index < list->count() ? index : -1);
}

// Texts other than "0" and "1" check nothing. While neither button is checked, optionValue returns
// the stored text, so a save does not replace a value this window cannot show.
void chooseOption(const Frm_EditMasterInf::OptionPair &pair, const QString &stored)
{
    const QString v = stored.trimmed();
    if (v == QLatin1String("0") || v == QLatin1String("1"))
        pair[v.toInt()]->setChecked(true);
}

QList<QRadioButton *> optionList(const Frm_EditMasterInf::OptionPair &pair) { return {pair[0], pair[1]}; }

// The list's choice as text; a list without a choice keeps what was stored.
QString listValue(QComboBox *list, int offset, const QString &stored)
{
    // The reverse of selectItem, to be called with the same offset: index 2 with offset 1 is
    // stored as "3".
    return list->currentIndex() < 0 ? stored : QString::number(list->currentIndex() + offset);
}

QString optionValue(const Frm_EditMasterInf::OptionPair &pair, const QString &stored)
{
    const int index = F_OptionIndex_Get(optionList(pair));
    return index < 0 ? stored : QString::number(index);
}

QString limitShown(const QString &stored)
{
    // With unit flag "0" the stored number is in tenths: 168 is shown as 16.8. Other units show
    // the stored text as it is.
    if (G_UNIT_FLG != QLatin1String("0"))
        return stored;
    try {
        return F_Round_Format(F_Num_Get(stored) / 10, 1).trimmed();
    } catch (const TypeMismatch &) {
        // Text that is no number is shown unchanged instead of stopping the load.
        return stored;
    }
}

// The boxes have passed F_GluLimit_Check: the value it compared is the value stored.
QString limitStored(const QString &shown) { return QString::number(F_GluLimitStored_Get(shown)); }

// The settings this window shows and writes; the unit, the day table's grid mode and the patient
// list's conditions belong to other windows.
const QStringList &editorColumns()
{
    // Used for the read at opening, the snapshot, the comparison at saving and the read-back. A
    // setting added to the window must be added here too, or an edit would change its global
    // without being written.
    static const QStringList c = {"CLINIC_NAME", "PASSWORD", "MAIL_ADDR", "KEIKOKU_KIKAN", "KAISEKI_KIKAN",
                                  "NORMAL_MAX1", "NORMAL_MAX2", "NORMAL_MIN1", "NORMAL_MIN2", "MAIL_SEND",
                                  "START_LOCK", "RETURN_PRINT_2", "MAIL_ATTACH_2", "RECEIVE_MODE", "PRINT_PREVIEW",
                                  "HL7_SAVE_PATH", "AUTO_SAVE", "AUTO_DISP", "JIKAN_GRAPH_LINE", "HL7_OUTPUT_FLG",
                                  "PRINT_COUNT"};
    return c;
}

// Both kinds count, since a typed path may end in either one.
bool endsInSeparator(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}
} // namespace

// Creates the controls once, in fixed places given in twips, and connects their signals. Captions
// and values are left to Form_Load.
Frm_EditMasterInf::Frm_EditMasterInf()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(14700), F_Twips(9495));
    S_BackColor_Set(this, Qt::white);

    // Clinic name and mail address.
    Frame1 = frameNew(this, 120, 45, 8175, 1155);
    Lbl_ClinicName = F_Label_New(Frame1, 120, 285, 1800, 255);
    Txt_ClinicName = lineNew(Frame1, 2040, 225, 5955, 330);
    S_TextBox_Limit(Txt_ClinicName, QStringLiteral("INF_MASTER"), QStringLiteral("CLINIC_NAME"), 50);
    Lbl_MailAddr = F_Label_New(Frame1, 120, 705, 1800, 255);
    Txt_EMail = lineNew(Frame1, 2040, 645, 5955, 330);
    S_TextBox_Limit(Txt_EMail, QStringLiteral("INF_MASTER"), QStringLiteral("MAIL_ADDR"), 50);

    // The option rows, the copy count last.
    Frame4 = frameNew(this, 120, 1200, 8175, 4215);
    // The two tables run in parallel, one entry per option row. They hold the addresses of the
    // members because the labels and buttons do not exist yet; the loop creates them through these
    // pointers. rowOptions serves again below for the change signals.
    QLabel **rowLabels[8] = {&Lbl_StartLock, &Lbl_PrintPreview, &Lbl_MailSend, &Lbl_MeterMethod,
                             &Lbl_MeterAutoSave, &Lbl_MeterAutoDisp, &Lbl_JikanGraphLine, &Lbl_HL7Output};
    OptionPair *rowOptions[8] = {&Opt_Lock, &Opt_PrintPreview, &Opt_MailSend, &Opt_ReceiveMode,
                                 &Opt_AutoSave, &Opt_AutoDisp, &Opt_JikanGraphLine, &Opt_HL7Output};
    // Rows are 450 apart: row 3 has its label at 285 + 1350 = 1635. Its pair frame starts 90
    // higher at 1545, and the buttons lie 75 down inside it.
    for (int r = 0; r < 8; ++r) {
        const int top = 285 + r * 450;
        *rowLabels[r] = F_Label_New(Frame4, 120, top, 2850, 255);
        QFrame *pairFrame = frameNew(Frame4, 3015, top - 90, 5100, 420, false);
        for (int i = 0; i < 2; ++i) {
            (*rowOptions[r])[i] = new QRadioButton(pairFrame);
            (*rowOptions[r])[i]->setGeometry(F_TwipsRect(120 + i * 2520, 75, 2400, 270));
        }
    }
    Lbl_PrintCount = F_Label_New(Frame4, 120, 285 + 8 * 450, 2850, 255);
    Cmb_PrintCount = new QComboBox(Frame4);
    Cmb_PrintCount->setGeometry(F_TwipsRect(3135, 225 + 8 * 450, 780, 330));
    Lbl_PrintUnit = F_Label_New(Frame4, 3990, 285 + 8 * 450, 600, 255);

    // Password.
    Frame2 = frameNew(this, 8385, 45, 6210, 1590);
    Lbl_Password01 = F_Label_New(Frame2, 120, 225, 3000, 255);
    Lbl_Password02 = F_Label_New(Frame2, 120, 645, 3000, 255);
    Lbl_Password03 = F_Label_New(Frame2, 120, 1065, 3000, 255);
    // Box 0 takes the present password, 1 the new one and 2 its repetition; the save and the Enter
    // order rely on these indexes.
    for (int i = 0; i < 3; ++i) {
        Txt_Pass[i] = lineNew(Frame2, 3180, 165 + i * 420, 1800, 330);
        Txt_Pass[i]->setEchoMode(QLineEdit::Password);
        Txt_Pass[i]->setMaxLength(10);
    }
    Lbl_Kakuninyo = F_Label_New(Frame2, 5070, 1065, 1080, 255);

    // Periods.
    Frame3 = frameNew(this, 8385, 1635, 6210, 1230);
    Lbl_Keikoku = F_Label_New(Frame3, 120, 285, 2000, 255);
    Cmb_Keikoku = new QComboBox(Frame3);
    Cmb_Keikoku->setGeometry(F_TwipsRect(3180, 225, 1800, 330));
    Lbl_Kaiseki = F_Label_New(Frame3, 120, 765, 2000, 255);
    Cmb_Kaiseki = new QComboBox(Frame3);
    Cmb_Kaiseki->setGeometry(F_TwipsRect(3180, 705, 1800, 330));

    // The clinic's abnormal limits.
    Frame_Abnormal = frameNew(this, 8385, 2865, 6210, 2550);
    Lbl_Abnormal_Hi = F_Label_New(Frame_Abnormal, 120, 210, 3000, 255);
    Lbl_Abnormal_Lo = F_Label_New(Frame_Abnormal, 120, 1350, 3000, 255);
    // For these labels the index means the block, 0 high and 1 low. For the boxes below it means
    // the time zone: Txt_GluMax[1] is the high limit of the second one.
    for (int i = 0; i < 2; ++i) {
        const int base = i == 0 ? 210 : 1350;
        Lbl_Timezone1[i] = F_Label_New(Frame_Abnormal, 360, base + 360, 2535, 255);
        Lbl_Timezone2[i] = F_Label_New(Frame_Abnormal, 360, base + 780, 2535, 255);
    }
    for (int i = 0; i < 2; ++i) {
        Txt_GluMax[i] = lineNew(Frame_Abnormal, 3000, 510 + i * 420, 900, 330);
        Txt_GluMin[i] = lineNew(Frame_Abnormal, 3000, 1650 + i * 420, 900, 330);
        Txt_GluMax[i]->setAlignment(Qt::AlignRight);
        Txt_GluMin[i]->setAlignment(Qt::AlignRight);
    }

    // Automatic printouts and mail attachments.
    Frame5 = frameNew(this, 120, 5415, 14475, 2760);
    Lbl_AutoPrint = F_Label_New(Frame5, 120, 285, 2100, 255);
    Frame_AutoPrint = frameNew(Frame5, 2325, 180, 12090, 1230);
    Lbl_MailAttach = F_Label_New(Frame5, 120, 1575, 2100, 255);
    Frame_MailAttachment = frameNew(Frame5, 2325, 1470, 12090, 1230);
    const int columns[4] = {45, 3030, 6015, 9000};
    const int rows[3] = {90, 450, 810};
    // Four boxes to a row: box 6 goes to columns[2] and rows[1]. The index is also the box's place
    // in the twelve-character flag text, so reordering the boxes would change what stored settings
    // mean.
    for (int i = 0; i < 12; ++i) {
        Chk_AutoPrint[i] = new QCheckBox(Frame_AutoPrint);
        Chk_AutoPrint[i]->setGeometry(F_TwipsRect(columns[i % 4], rows[i / 4], 2900, 300));
        Chk_MailAttach[i] = new QCheckBox(Frame_MailAttachment);
        Chk_MailAttach[i]->setGeometry(F_TwipsRect(columns[i % 4], rows[i / 4], 2900, 300));
    }

    // HL7 folder.
    Frame_FolderHL7 = frameNew(this, 120, 8190, 14475, 705);
    Lbl_HL7Path = F_Label_New(Frame_FolderHL7, 120, 255, 2600, 255);
    Txt_HL7Path = lineNew(Frame_FolderHL7, 2745, 195, 9435, 330);
    S_TextBox_Limit(Txt_HL7Path, QStringLiteral("INF_MASTER"), QStringLiteral("HL7_SAVE_PATH"), 255);
    Cmd_SelectFolder = F_Button_New(Frame_FolderHL7, 12330, 165, 2000, 375);

    Cmd_Save = F_Button_New(this, 10965, 9000, 1800, 375);
    Cmd_Close = F_Button_New(this, 12780, 9000, 1800, 375);
    Cmd_Close->setStyleSheet(QStringLiteral("background:%1;").arg(F_VbColor(kBlue).name()));
    S_SaveColor_Set(kBlue);

    // Polish caption boxes; placed over their labels when they are used.
    Txt_Password01 = captionBoxNew(Frame2, 2895, 270);
    Txt_Password02 = captionBoxNew(Frame2, 2895, 270);
    Txt_Password03 = captionBoxNew(Frame2, 2895, 270);
    Txt_Keikoku = captionBoxNew(Frame3, 2895, 270);
    Txt_Abnormal_Hi = captionBoxNew(Frame_Abnormal, 2895, 270);
    Txt_Abnormal_Lo = captionBoxNew(Frame_Abnormal, 2895, 270);
    for (int i = 0; i < 2; ++i)
        Txt_Timezone1[i] = captionBoxNew(Frame_Abnormal, 2535, 270);
    Txt_StartLock = captionBoxNew(Frame4, 2895, 270);
    Txt_PrintPreView = captionBoxNew(Frame4, 2895, 270);
    Txt_MailSend = captionBoxNew(Frame4, 2895, 270);
    Txt_MeterMethod = captionBoxNew(Frame4, 2895, 270);
    Txt_MeterAutoDisp = wrapBoxNew(Frame4, 2895, 390);
    Txt_JikanGraphLine = captionBoxNew(Frame4, 2895, 270);
    Txt_HL7Output = captionBoxNew(Frame4, 2895, 270);
    Txt_MailAttach = wrapBoxNew(Frame5, 2055, 510);

    // Japanese input only for the clinic name; the other entries take plain characters.
    for (QWidget *w : std::initializer_list<QWidget *>{Txt_EMail, Txt_GluMax[0], Txt_GluMax[1], Txt_GluMin[0],
                                                       Txt_GluMin[1], Cmb_Keikoku, Cmb_Kaiseki, Cmb_PrintCount})
        w->setAttribute(Qt::WA_InputMethodEnabled, false);

    // Created stopped: Form_Load starts it and closeEvent stops it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    // Every edit marks the window changed; the load clears the mark at its end.
    for (QLineEdit *t : std::initializer_list<QLineEdit *>{Txt_ClinicName, Txt_EMail, Txt_Pass[0], Txt_Pass[1], Txt_Pass[2],
                                                           Txt_GluMax[0], Txt_GluMax[1], Txt_GluMin[0], Txt_GluMin[1],
                                                           Txt_HL7Path})
        connect(t, &QLineEdit::textChanged, this, [this] { S_Changed(); });
    for (QComboBox *c : {Cmb_Keikoku, Cmb_Kaiseki, Cmb_PrintCount})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { S_Changed(); });
    // A new choice toggles both buttons of a pair, one off and one on. Testing `on` counts that as
    // one change.
    for (OptionPair *pair : rowOptions)
        for (QRadioButton *o : *pair)
            connect(o, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    S_Changed();
            });
    // A second handler for this pair, as it also switches the attachment boxes.
    for (int i = 0; i < 2; ++i)
        connect(Opt_MailSend[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Opt_MailSend_Click(i);
        });
    for (int i = 0; i < 12; ++i) {
        // The printout boxes have a handler of their own because they control the automatic save
        // option; the attachment boxes just mark the change.
        connect(Chk_AutoPrint[i], &QCheckBox::toggled, this, [this] { Chk_AutoPrint_Click(); });
        connect(Chk_MailAttach[i], &QCheckBox::toggled, this, [this] { S_Changed(); });
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Txt_ClinicName, Txt_EMail, Txt_Pass[0], Txt_Pass[1], Txt_Pass[2],
                                                       Cmb_Keikoku, Cmb_Kaiseki})
        w->installEventFilter(this);

    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    connect(Cmd_SelectFolder, &QPushButton::clicked, this, [this] { Cmd_SelectFolder_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void Frm_EditMasterInf::S_FormText_Apply()
{
    const bool polish = G_Language == QLatin1String("Polish");
    struct Caption {
        QLabel *label;
        QWidget *box; // the Polish caption box, or nullptr
        QString text;
    };
    // One entry ties a label to its text and, where there is one, to its box. The second and third
    // password labels share a text; Lbl_Kakuninyo stands beside the third box.
    const std::vector<Caption> captions = {
        {Lbl_ClinicName, nullptr, L_F_EDIT_MASTER_INF_LBL_CLINIC_NAME_1},
        {Lbl_MailAddr, nullptr, L_F_EDIT_MASTER_INF_LBL_MAIL_ADDR_1},
        {Lbl_Password01, Txt_Password01, L_F_EDIT_MASTER_INF_LBL_PASSWORD_1},
        {Lbl_Password02, Txt_Password02, L_F_EDIT_MASTER_INF_LBL_PASSWORD_2},
        {Lbl_Password03, Txt_Password03, L_F_EDIT_MASTER_INF_LBL_PASSWORD_2},
        {Lbl_Kakuninyo, nullptr, L_F_EDIT_MASTER_INF_LBL_PASSWORD_3},
        {Lbl_Keikoku, Txt_Keikoku, L_F_EDIT_MASTER_INF_Lbl_Keikoku_1},
        {Lbl_Kaiseki, nullptr, L_F_EDIT_MASTER_INF_Lbl_Kaiseki_1},
        {Lbl_Abnormal_Hi, Txt_Abnormal_Hi, L_F_EDIT_PATIENT_INF_Lbl_Abnormal_Hi},
        {Lbl_Abnormal_Lo, Txt_Abnormal_Lo, L_F_EDIT_PATIENT_INF_Lbl_Abnormal_Lo},
        {Lbl_Timezone1[0], Txt_Timezone1[0], L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_1},
        {Lbl_Timezone1[1], Txt_Timezone1[1], L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_1},
        {Lbl_Timezone2[0], nullptr, L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_2},
        {Lbl_Timezone2[1], nullptr, L_F_EDIT_PATIENT_INF_LBL_TIMEZONE_2},
        {Lbl_StartLock, Txt_StartLock, L_F_EDIT_MASTER_INF_LBL_START_LOCK_1},
        {Lbl_PrintPreview, Txt_PrintPreView, L_F_EDIT_MASTER_INF_LBL_PRINT_PREVIEW_1},
        {Lbl_PrintCount, nullptr, L_F_EDIT_MASTER_INF_LBL_PRINT_COUNT_1},
        {Lbl_PrintUnit, nullptr, L_F_EDIT_MASTER_INF_LBL_PRINT_UNIT_1},
        {Lbl_MailSend, Txt_MailSend, L_F_EDIT_MASTER_INF_LBL_MAIL_SEND_1},
        {Lbl_MeterMethod, Txt_MeterMethod, L_F_EDIT_MASTER_INF_LBL_METER_METHOD_1},
        {Lbl_MeterAutoSave, nullptr, L_F_EDIT_MASTER_INF_LBL_METER_AUTO_SAVE_1},
        {Lbl_MeterAutoDisp, Txt_MeterAutoDisp, L_F_EDIT_MASTER_INF_LBL_METER_AUTO_DISP_1},
        {Lbl_JikanGraphLine, Txt_JikanGraphLine, L_F_EDIT_MASTER_INF_LBL_JIKAN_GRAPH_LINE_1},
        {Lbl_HL7Output, Txt_HL7Output, L_F_EDIT_MASTER_INF_LBL_HL7_OUTPUT_1},
        {Lbl_AutoPrint, nullptr, L_F_EDIT_MASTER_INF_LBL_AUTO_PRINT_1},
        {Lbl_MailAttach, Txt_MailAttach, L_F_EDIT_MASTER_INF_LBL_MAIL_ATTACH_1},
        {Lbl_HL7Path, nullptr, L_F_EDIT_MASTER_INF_LBL_HL7_PATH_1},
    };

    // 1 and 2: the captions; in Polish the long ones stand in locked boxes over their labels.
    setWindowTitle(L_F_EDIT_MASTER_INF_FRM_CAPTION_1);
    for (const Caption &c : captions) {
        c.label->setText(c.text);
        if (!c.box)
            continue;
        if (polish) {
            // The boxes are of two kinds. Where this cast fails, the cast below takes the box for
            // a QPlainTextEdit, so the table must hold no third kind.
            if (auto *line = qobject_cast<QLineEdit *>(c.box))
                line->setText(c.text);
            else
                static_cast<QPlainTextEdit *>(c.box)->setPlainText(c.text);
            // Taken from the label's position, so a label moved in the constructor takes its box
            // along.
            c.box->move(c.label->pos());
            c.box->lower(); // under the controls beside its label
            c.box->show();
            c.label->hide();
        } else {
            c.box->hide();
        }
    }
    const QString offOn[2] = {L_F_EDIT_MASTER_INF_OPT_AUTO_SAVE_0, L_F_EDIT_MASTER_INF_OPT_AUTO_SAVE_1};
    const std::vector<std::pair<OptionPair *, std::array<QString, 2>>> options = {
        {&Opt_Lock, {L_F_EDIT_MASTER_INF_OPT_LOCK_0, L_F_EDIT_MASTER_INF_OPT_LOCK_1}},
        {&Opt_PrintPreview, {L_F_EDIT_MASTER_INF_OPT_PRINT_PREVIEW_0, L_F_EDIT_MASTER_INF_OPT_PRINT_PREVIEW_1}},
        {&Opt_MailSend, {L_F_EDIT_MASTER_INF_OPT_MAIL_SEND_0, L_F_EDIT_MASTER_INF_OPT_MAIL_SEND_1}},
        {&Opt_ReceiveMode, {L_F_EDIT_MASTER_INF_OPT_METER_METHOD_0, L_F_EDIT_MASTER_INF_OPT_METER_METHOD_1}},
        {&Opt_AutoSave, {offOn[0], offOn[1]}},
        {&Opt_AutoDisp, {offOn[0], offOn[1]}},
        {&Opt_JikanGraphLine, {offOn[0], offOn[1]}},
        {&Opt_HL7Output, {offOn[0], offOn[1]}},
    };
    for (const auto &o : options)
        for (int i = 0; i < 2; ++i)
            (*o.first)[i]->setText(o.second[i]);
    // One list of names for both groups: box i means the same printout in either.
    const QString printouts[12] = {
        L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_01, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_02, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_03,
        L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_04, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_05, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_06,
        L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_07, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_08, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_09,
        L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_10, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_11, L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_12};
    for (int i = 0; i < 12; ++i) {
        Chk_AutoPrint[i]->setText(printouts[i]);
        Chk_MailAttach[i]->setText(printouts[i]);
    }
    Cmd_SelectFolder->setText(L_F_EDIT_MASTER_INF_CMD_SELECT_FOLDER_1);
    Cmd_Save->setText(L_F_EDIT_MASTER_INF_Cmd_Save_1);
    Cmd_Close->setText(L_F_EDIT_MASTER_INF_CMD_CLOSE_1);

    // 3: the language's font everywhere but on the copy count.
    if (G_Language == QLatin1String("Japanese"))
        return;
    // A font set on the window also reaches its children, hence the copy count is put back to the
    // application's font right after.
    const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
    setFont(f);
    Cmb_PrintCount->setFont(QApplication::font());
    for (const Caption &c : captions)
        if (c.box)
            c.box->setFont(f);
    // The clinic name takes no Japanese input outside Japanese.
    Txt_ClinicName->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// False means the read failed, and the caller then drops the window. The lists are cleared before
// they are filled and the layout cut is guarded, so a second run on the same window does not
// double anything.
bool Frm_EditMasterInf::Form_Load()
{
    // 0. What the database holds now (another PC may have saved since this PC read it), but a
    //    setting this PC changed in another window and has not stored (the day table's period)
    //    stays as this PC holds it. The save compares with both. A read that failed (its box
    //    shown) opens nothing: the values this PC holds are not the file's.
    QStringList fromFile = editorColumns();
    // An unstored column leaves fromFile but stays in the full list passed below, and the snapshot
    // of shown values still records it.
    for (const QString &c : F_MasterUnstored_Get(editorColumns()))
        fromFile.removeAll(c);
    m_fileAtOpen.clear();
    if (!F_MasterOpen_Read(editorColumns(), fromFile, &m_fileAtOpen))
        return false;
    // Taken from the globals after the read, so it holds what the controls are about to show.
    // F_Hl7Folder_Settle compares with it as well.
    m_shownAtOpen.clear();
    for (const QString &c : editorColumns())
        m_shownAtOpen.insert(c, F_MasterValue_Get(c));
    // 1. Texts and layout.
    S_FormText_Apply();
    // 2. Position.
    S_Form_Center(this, 150);
    // 3. Limit boxes: three digits in mg/dL, "16.8" in mmol/L.
    for (QLineEdit *t : {Txt_GluMax[0], Txt_GluMax[1], Txt_GluMin[0], Txt_GluMin[1]})
        t->setMaxLength(G_UNIT_FLG == QLatin1String("1") ? 3 : 4);
    // 4. From the day table the warning period stays as it is.
    Cmb_Keikoku->setEnabled(int_DataDisp1 != 1);
    // 5. Name and address; the password boxes stay empty: a stored password is never shown.
    Txt_ClinicName->setText(G_CLINIC_NAME);
    Txt_EMail->setText(G_MASTER_MAIL_ADDR);
    for (QLineEdit *t : Txt_Pass)
        t->clear();
    // 6. Periods.
    Cmb_Keikoku->clear();
    Cmb_Keikoku->addItems({L_C_COMMON_ETC_WEEK_1, L_C_COMMON_ETC_WEEK_2, L_C_COMMON_ETC_WEEK_3, L_C_COMMON_ETC_WEEK_4});
    selectItem(Cmb_Keikoku, G_KEIKOKU_KIKAN, 1);
    Cmb_Kaiseki->clear();
    // No offset in this list: the stored number is the index itself, "0" for the first entry and
    // "6" for the last.
    Cmb_Kaiseki->addItems({L_C_COMMON_ETC_WEEK_2, L_C_COMMON_ETC_MONTH_1, L_C_COMMON_ETC_MONTH_2, L_C_COMMON_ETC_MONTH_3,
                           L_C_COMMON_ETC_MONTH_4, L_C_COMMON_ETC_MONTH_5, L_C_COMMON_ETC_MONTH_6});
    selectItem(Cmb_Kaiseki, G_KAISEKI_KIKAN, 0);
    // 7. Option pairs.
    chooseOption(Opt_Lock, G_START_LOCK);
    chooseOption(Opt_PrintPreview, G_PRINT_PREVIEW);
    // Checking a button that was not checked runs Opt_MailSend_Click, so the attachment boxes may
    // already be switched before step 12.
    chooseOption(Opt_MailSend, G_MAIL_SEND);
    chooseOption(Opt_ReceiveMode, G_RECEIVE_MODE);
    chooseOption(Opt_AutoSave, G_AUTO_SAVE);
    chooseOption(Opt_AutoDisp, G_AUTO_DISP);
    chooseOption(Opt_JikanGraphLine, G_JIKAN_GRAPH_LINE);
    chooseOption(Opt_HL7Output, G_HL7_OUTPUT_FLG);
    // 8. HL7 folder; 9. limits.
    Txt_HL7Path->setText(G_HL7_SAVE_PATH);
    Txt_GluMax[0]->setText(limitShown(G_NORMAL_MAX1));
    Txt_GluMax[1]->setText(limitShown(G_NORMAL_MAX2));
    Txt_GluMin[0]->setText(limitShown(G_NORMAL_MIN1));
    Txt_GluMin[1]->setText(limitShown(G_NORMAL_MIN2));
    // 10. Copies.
    Cmb_PrintCount->clear();
    Cmb_PrintCount->addItems({"1", "2", "3", "4", "5"});
    // A stored count outside 1 to 5 selects nothing, and the save then keeps it.
    selectItem(Cmb_PrintCount, G_PRINT_COUNT, 1);
    // 11. Automatic printouts (their click locks automatic save on).
    for (int i = 0; i < 12; ++i)
        Chk_AutoPrint[i]->setChecked(G_RETURN_PRINT_2.mid(i, 1) == QLatin1String("1"));
    // 12. Mail attachments, or no such row where the comment mail is not offered.
    if (!isOneOf(G_Language, {"Chinese", "Korean", "Polish"})) {
        // A text shorter than twelve characters yields empty pieces at its end, which leave those
        // boxes unticked.
        for (int i = 0; i < 12; ++i)
            Chk_MailAttach[i]->setChecked(G_MAIL_ATTACH_2.mid(i, 1) == QLatin1String("1"));
        // The locked boxes keep their ticks, ready for when the comment mail is switched on.
        if (Opt_MailSend[0]->isChecked())
            for (QCheckBox *c : Chk_MailAttach)
                c->setEnabled(false);
    } else if (Frame5->height() == F_Twips(2760)) {
        // The test for the full height lets the cut happen once per window. Taking off 1320 leaves
        // the frame at 1440 and the window at 9495 - 1320 = 8175; what stands below the frame
        // moves up by the same amount.
        const int cut = F_Twips(kCutHeight);
        Frame5->resize(Frame5->width(), Frame5->height() - cut);
        for (QWidget *w : std::initializer_list<QWidget *>{Frame_FolderHL7, Cmd_Save, Cmd_Close})
            w->move(w->x(), w->y() - cut);
        setFixedSize(width(), height() - cut);
    }
    // 13. Nothing edited yet.
    m_blnChanged = false;
    Timer1->start();
    return true;
}

// The colour is also kept in m_saveColor, because Timer1_Timer needs it to know which of the two
// comes next.
void Frm_EditMasterInf::S_SaveColor_Set(unsigned bbggrr)
{
    m_saveColor = bbggrr;
    Cmd_Save->setStyleSheet(QStringLiteral("background:%1;").arg(F_VbColor(bbggrr).name()));
}

void Frm_EditMasterInf::Timer1_Timer()
{
    // Flips at each 500 ms tick, so blue and red together last a second. Without edits the button
    // keeps its colour.
    if (m_blnChanged)
        S_SaveColor_Set(m_saveColor == kBlue ? kRed : kBlue);
}

// Runs when button `index` becomes checked: 0 locks the attachment boxes, 1 frees them, except in
// the three languages without that row. Locking leaves the ticks alone, so they survive switching
// the mail off and on again.
void Frm_EditMasterInf::Opt_MailSend_Click(int index)
{
    S_Changed();
    if (index == 0) {
        for (QCheckBox *c : Chk_MailAttach)
            c->setEnabled(false);
    } else if (!isOneOf(G_Language, {"Chinese", "Korean", "Polish"})) {
        for (QCheckBox *c : Chk_MailAttach)
            c->setEnabled(true);
    }
}

void Frm_EditMasterInf::Chk_AutoPrint_Click()
{
    S_Changed();
    // The whole group is looked at, since the box just cleared may not have been the last one
    // ticked.
    bool any = false;
    for (QCheckBox *c : Chk_AutoPrint)
        any = any || c->isChecked();
    // An automatic printout needs the reception saved automatically.
    if (any)
        Opt_AutoSave[1]->setChecked(true);
    // Both buttons stay locked while a printout is ticked. When the last tick goes they are freed,
    // but automatic save stays on until the user changes it.
    for (QRadioButton *o : Opt_AutoSave)
        o->setEnabled(!any);
}

void Frm_EditMasterInf::Cmd_SelectFolder_Click()
{
    QString folder;
    F_SelectFolder(this, folder);
    // Without a chosen folder the box goes back to the folder held now, and text typed before is
    // dropped.
    if (folder.isEmpty()) {
        Txt_HL7Path->setText(G_HL7_SAVE_PATH);
        return;
    }
    if (!endsInSeparator(folder))
        folder += QLatin1Char('/');
    Txt_HL7Path->setText(folder);
}

// Makes the folder entry fit to be stored, rewriting the box where needed; false stops the save.
// It has to run before the save copies the box into G_HL7_SAVE_PATH.
bool Frm_EditMasterInf::F_Hl7Folder_Settle()
{
    // A folder on the floppy drive needs the disk in it.
    while (Txt_HL7Path->text().left(3).toUpper() == QLatin1String("A:\\")) {
        QString drive;
        bool found = false, ready = false;
        if (!F_RemovableDrive_Get(drive, found, ready))
            return false;
        if (!found) {
            F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_31, vbOKOnly | vbExclamation);
            return false;
        }
        // With a disk in the drive the loop ends here. Otherwise Yes looks at the drive again and
        // No gives up the save.
        if (ready)
            break;
        if (F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_32, vbYesNo | vbExclamation) == vbNo)
            return false;
    }
    // A folder left as the window showed it is kept as stored, also where it does not exist on
    // this PC (the clinic's folder of the other PCs): this PC's HL7 output says so and writes to
    // its default, and storing that default here would take the folder from the other PCs.
    const QString typed = Txt_HL7Path->text();
    if (typed == m_shownAtOpen.value(QStringLiteral("HL7_SAVE_PATH")))
        return true;
    // An empty or missing folder is replaced by the folder held now, or by the default when the
    // entry already is that folder.
    if (typed.isEmpty() || !QFileInfo::exists(typed))
        Txt_HL7Path->setText(typed != G_HL7_SAVE_PATH ? G_HL7_SAVE_PATH : F_Hl7SavePathDefault_Get());
    // Comes after the replacement, so that folder gets its separator too.
    if (!endsInSeparator(Txt_HL7Path->text()))
        Txt_HL7Path->setText(Txt_HL7Path->text() + QLatin1Char('/'));
    return true;
}

// All checks come before the first assignment to a setting, so a refused entry leaves the settings
// alone. Then come the assignments, the write and the read-back, and the order matters for undoing
// a failed write.
void Frm_EditMasterInf::Cmd_Save_Click()
{
    // 1. Clinic name.
    if (Txt_ClinicName->text().isEmpty()) {
        F_MsgBox(L_F_EDIT_MASTER_INF_MESSAGE_01, vbOKOnly | vbExclamation);
        Txt_ClinicName->setFocus();
        return;
    }
    // 2. Password, only when one of its boxes holds text.
    const bool passwordTyped = !Txt_Pass[0]->text().isEmpty() || !Txt_Pass[1]->text().isEmpty() ||
                               !Txt_Pass[2]->text().isEmpty();
    if (passwordTyped) {
        // The first box is checked whichever of the three holds text, so a new password typed
        // alone still has to pass against the present one.
        if (!F_Password_Check(Txt_Pass[0]->text(), G_PASSWORD)) {
            F_MsgBox(L_F_EDIT_MASTER_INF_MESSAGE_02, vbOKOnly | vbExclamation);
            Txt_Pass[0]->setFocus();
            return;
        }
        if (Txt_Pass[1]->text() != Txt_Pass[2]->text()) {
            F_MsgBox(L_F_EDIT_MASTER_INF_MESSAGE_03, vbOKOnly | vbExclamation);
            Txt_Pass[1]->setFocus();
            return;
        }
    }
    // 3. A mail address when the comment mail is on.
    if (Opt_MailSend[1]->isChecked() && Txt_EMail->text().isEmpty()) {
        F_MsgBox(L_F_EDIT_MASTER_INF_MESSAGE_04, vbOKOnly | vbExclamation);
        Txt_EMail->setFocus();
        return;
    }
    // 4. Limits; 5 and 6. HL7 folder.
    if (!F_GluLimit_Check(*this))
        return;
    if (!F_Hl7Folder_Settle())
        return;

    // 7 and 8. The new values, the old ones kept in case the write fails.
    const QString oldKeikoku = G_KEIKOKU_KIKAN;
    // Must be taken before the first assignment below, because S_MasterValues_Set restores from
    // it.
    const QList<QPair<QString, QString>> before = F_MasterValues_Get();

    QList<QCheckBox *> autoPrint(Chk_AutoPrint.begin(), Chk_AutoPrint.end());
    QList<QCheckBox *> mailAttach(Chk_MailAttach.begin(), Chk_MailAttach.end());
    const bool mailRow = !isOneOf(G_Language, {"Chinese", "Korean", "Polish"});
    G_CLINIC_NAME = Txt_ClinicName->text();
    // With all three boxes empty the password stays as it is. A typed one is held as a hash, not
    // as plain text.
    if (passwordTyped)
        G_PASSWORD = F_PasswordHash_Get(Txt_Pass[1]->text());
    G_MASTER_MAIL_ADDR = Txt_EMail->text();
    // The offsets must match those in Form_Load: 1 here, 0 for the next list and 1 for the copy
    // count.
    G_KEIKOKU_KIKAN = listValue(Cmb_Keikoku, 1, G_KEIKOKU_KIKAN);
    G_KAISEKI_KIKAN = listValue(Cmb_Kaiseki, 0, G_KAISEKI_KIKAN);
    G_NORMAL_MAX1 = limitStored(Txt_GluMax[0]->text());
    G_NORMAL_MAX2 = limitStored(Txt_GluMax[1]->text());
    G_NORMAL_MIN1 = limitStored(Txt_GluMin[0]->text());
    G_NORMAL_MIN2 = limitStored(Txt_GluMin[1]->text());
    G_MAIL_SEND = optionValue(Opt_MailSend, G_MAIL_SEND);
    G_START_LOCK = optionValue(Opt_Lock, G_START_LOCK);
    G_RETURN_PRINT_2 = F_CheckFlags_Get(autoPrint, 0, 11);
    // Form_Load does not fill the boxes where the row is absent, so their state says nothing;
    // twelve zeros are stored instead, one for each box.
    G_MAIL_ATTACH_2 = mailRow ? F_CheckFlags_Get(mailAttach, 0, 11) : QStringLiteral("000000000000");
    G_RECEIVE_MODE = optionValue(Opt_ReceiveMode, G_RECEIVE_MODE);
    G_PRINT_PREVIEW = optionValue(Opt_PrintPreview, G_PRINT_PREVIEW);
    G_HL7_SAVE_PATH = Txt_HL7Path->text();
    G_AUTO_SAVE = optionValue(Opt_AutoSave, G_AUTO_SAVE);
    G_AUTO_DISP = optionValue(Opt_AutoDisp, G_AUTO_DISP);
    G_JIKAN_GRAPH_LINE = optionValue(Opt_JikanGraphLine, G_JIKAN_GRAPH_LINE);
    G_HL7_OUTPUT_FLG = optionValue(Opt_HL7Output, G_HL7_OUTPUT_FLG);
    G_PRINT_COUNT = listValue(Cmb_PrintCount, 1, G_PRINT_COUNT);

    // A plain password of an older file is stored hashed from its next save on.
    S_MasterPassword_Hash();

    // 9. Written: what the user changed here, and what the window showed otherwise than the file
    //    held when it opened (a change of this PC's from another window, a default of the load).
    //    Nothing else, so that a setting another PC saved while it was open stays; then the
    //    window's settings are read back, the other PC's included. A failed write has shown its
    //    error: the settings stay as they were and the window keeps the edits, still marked
    //    changed, for another try.
    QStringList write;
    // A value shown as 1 and edited to 2 is written. A value shown as 2 while the file held 1 is
    // written even without an edit. Shown and file both 1, with no edit, is left out.
    for (const QString &c : editorColumns()) {
        const QString shown = m_shownAtOpen.value(c);
        if (F_MasterValue_Get(c) != shown || shown != m_fileAtOpen.value(c))
            write << c;
    }
    if (!S_MasterColumns_Save(write)) {
        // Undoes the assignments above. The changed mark is not touched, so the button goes on
        // blinking and closing still asks.
        S_MasterValues_Set(before);
        return;
    }
    S_MasterColumns_Reload(editorColumns());
    // 10. Confirmation; 11. the patient list follows a new warning period.
    F_MsgBox(L_F_EDIT_MASTER_INF_MESSAGE_06, vbOKOnly | vbInformation);
    // Compared as numbers, so blanks around the text do not count. The settings have been read
    // back by now, so a period another PC stored in the meantime rebuilds the list too.
    if (G_KEIKOKU_KIKAN.trimmed().toInt() != oldKeikoku.trimmed().toInt()) {
        F_MsgBox(L_F_EDIT_MASTER_INF_MESSAGE_07, vbOKOnly | vbInformation);
        // Qt stacks override cursors, so this call needs its matching restore below.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ProgressTask progress(this);
        F_PatientList_Rebuild(&progress);
        QApplication::restoreOverrideCursor();
    }
    // 12. Saved: close without the question.
    m_blnChanged = false;
    S_SaveColor_Set(kBlue);
    // Set before close(), because closeEvent turns it into the result of a modal window.
    m_saved = true;
    close();
}

// The title bar, Escape and a finished save all lead here. With unsaved edits it asks, with No
// preselected; No keeps the window open and the timer running.
void Frm_EditMasterInf::closeEvent(QCloseEvent *e)
{
    if (m_blnChanged &&
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_01, vbYesNo | vbQuestion | vbDefaultButton2) == vbNo) {
        e->ignore();
        return;
    }
    e->accept();
    Timer1->stop();
    // A modal window must end its exec(): done() hands over the result and F_EditMasterInf_Open
    // unloads the form. A modeless one has no caller waiting, so it requests its own unloading,
    // deferred because its close event is still running.
    if (isModal()) {
        QDialog::done(m_saved ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    FormUnloadLater(this);
}

// Escape calls reject(), which in QDialog would hide the window without a close event. Going
// through close() keeps the question and the clean-up.
void Frm_EditMasterInf::reject() { close(); }

// Turns Enter into a step to the next entry. Returning true swallows the key, so it does not press
// the dialog's default button; other keys and events go on to the base class.
bool Frm_EditMasterInf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Stays null for Txt_Pass[0], where Enter is swallowed without a move. After Txt_Pass[2] a
    // disabled Cmb_Keikoku is passed over, as it could not take the focus.
    QWidget *next = nullptr;
    if (watched == Txt_ClinicName)
        next = Txt_EMail;
    else if (watched == Txt_EMail)
        next = Txt_Pass[1];
    else if (watched == Txt_Pass[1])
        next = Txt_Pass[2];
    else if (watched == Txt_Pass[2])
        next = Cmb_Keikoku->isEnabled() ? static_cast<QWidget *>(Cmb_Keikoku) : Cmb_Kaiseki;
    else if (watched == Cmb_Keikoku)
        next = Cmb_Kaiseki;
    else if (watched == Cmb_Kaiseki)
        next = Cmd_Save;
    else if (watched != Txt_Pass[0])
        return QDialog::eventFilter(watched, event);
    if (next)
        next->setFocus();
    return true;
}

// Opens the window modal when dataDisp is 1, otherwise modeless. The pointer comes back for the
// modeless window alone; null stands for a failed load and for a finished modal run, so `opened`
// is needed to tell these apart.
QWidget *F_EditMasterInf_Open(int dataDisp, bool *opened)
{
    if (opened)
        *opened = false;
    Frm_EditMasterInf &w = FormOf<Frm_EditMasterInf>();
    // Must be set before Form_Load, which reads it to decide whether the warning period can be
    // changed.
    w.int_DataDisp1 = static_cast<short>(dataDisp);
    if (!w.Form_Load()) {
        FormUnload<Frm_EditMasterInf>();
        return nullptr;
    }
    if (opened)
        *opened = true;
    if (dataDisp != 1) {
        w.setModal(false);
        w.show();
        return &w;
    }
    w.setModal(true);
    w.exec();
    // closeEvent leaves a modal form loaded, so it is unloaded here once exec() has returned.
    FormUnload<Frm_EditMasterInf>();
    return nullptr;
}
