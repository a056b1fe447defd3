/*
 * Builds and runs the maintenance menu, which takes the main menu's place while it is open. The
 * constructor creates the widgets and ends with Form_Load, which sets the texts, hides the main
 * menu and closes the gap left by the data-import row in languages other than Japanese. Most
 * handlers open a window through a hook and pass it to S_Child_Follow, which hides this menu until
 * that window is hidden or destroyed. Closing, by the button or the window frame, runs Form_Unload
 * once to bring the main menu back. Compacting the database is done here directly, with the shared
 * connection closed meanwhile.
 */
#include "app/menumainte.h"

#include "frame/compact.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "app/menumain.h"
#include "meterlink/commsetup.h"
#include "meterlink/linkhooks.h"
#include "patients/patientlock.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "reports/printer.h"
#include "reports/printsystem.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "platform/screen.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>

namespace {
// Here y is in pixels, not twips: the callers pass another widget's y().
void setTop(QWidget *w, int y) { w->move(w->x(), y); }
} // namespace

// When the hook is set it decides alone and the print system is not asked. Otherwise either a
// default printer or a non-empty printer list is enough.
bool F_PrinterInstalled()
{
    if (G_MenuWindowHooks().printerInstalled)
        return G_MenuWindowHooks().printerInstalled();
    // The program's PDF printer counts: it is the one to choose on a PC without a queue.
    return !G_PrintSystem().DefaultPrinter().isEmpty() || !F_Printers_Get().isEmpty();
}

// The order matters: Form_Load at the end sets texts on the widgets and moves them, so each one
// must have been created by then.
Frm_MenuMainte::Frm_MenuMainte()
{
    Lbl_Title_03 = F_Label_New(this, 6000, 2280, 5700, 555);
    // The label reaches below the title picture: its text keeps to the top, on the white banner.
    Lbl_Title_03->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont t3 = Lbl_Title_03->font();
    t3.setBold(true);
    // This size lasts only in Japanese. For the other languages S_FormText_Apply sets 18 for the
    // label and 16 for the box.
    t3.setPointSizeF(21.75);
    Lbl_Title_03->setFont(t3);
    QPalette grey = Lbl_Title_03->palette();
    grey.setColor(QPalette::WindowText, F_VbColor(0x808080));
    Lbl_Title_03->setPalette(grey);
    Txt_Title_03 = F_LockedBox_New(this, F_TwipsRect(6000, 2280, 5700, 555));
    QPalette boxGrey = Txt_Title_03->palette();
    // A line edit draws its text in the Text colour, while a label uses WindowText, so the same
    // grey goes into a different role here.
    boxGrey.setColor(QPalette::Text, F_VbColor(0x808080));
    Txt_Title_03->setPalette(boxGrey);

    // Five rows in twips, 870 apart; in each, the button starts 45 and the caption 75 below the
    // bar. These are the places for Japanese; Form_Load moves the last three rows up for the other
    // languages.
    const int captionTop[5] = {3465, 4335, 5205, 6075, 6945};
    const int barTop[5] = {3390, 4260, 5130, 6000, 6870};
    const int cmdTop[5] = {3435, 4305, 5175, 6045, 6915};
    for (int i = 0; i < 5; ++i) {
        Lbl_MenuList[i] = F_Label_New(this, 90, captionTop[i], 1650, 600);
        // The last row holds a single button, so its bar ends at 90 + 4530 = 4620. The longer bars
        // end at 10200, just past the third button's end at 7410 + 2760 = 10170.
        Lbl_Bar1[i] = F_Bar_New(90, barTop[i], i == 4 ? 4530 : 10110);
    }
    // The columns are 2790 apart: a button's width of 2760 and a gap of 30.
    const int left[3] = {1830, 4620, 7410};
    Cmd_EditPatient = F_Button_New(this, left[0], cmdTop[0], 2760, 720);
    Cmd_ImportPatient = F_Button_New(this, left[1], cmdTop[0], 2760, 720);
    Cmd_EditMaster = F_Button_New(this, left[2], cmdTop[0], 2760, 720);
    Cmd_DataReceive_Orvio = F_Button_New(this, left[0], cmdTop[1], 2760, 720);
    Cmd_DataReceive_All = F_Button_New(this, left[1], cmdTop[1], 2760, 720);
    Cmd_OldDataConv = F_Button_New(this, left[2], cmdTop[1], 2760, 720);
    Cmd_DBChange = F_Button_New(this, left[0], cmdTop[2], 2760, 720);
    Cmd_DBReplica = F_Button_New(this, left[1], cmdTop[2], 2760, 720);
    Cmd_DBCompact = F_Button_New(this, left[2], cmdTop[2], 2760, 720);
    Cmd_MeterSetUp = F_Button_New(this, left[0], cmdTop[3], 2760, 720);
    Cmd_MeterClear = F_Button_New(this, left[1], cmdTop[3], 2760, 720);
    Cmd_PortSet = F_Button_New(this, left[2], cmdTop[3], 2760, 720);
    Cmd_PrinterSelect = F_Button_New(this, left[0], cmdTop[4], 2760, 720);
    Cmd_Close = F_Button_New(this, 10035, 7530, 1800, 375);
    // The box lies at 5350 to 5845, inside the third button row (5175 to 5895), although
    // Cmd_PortSet is created in the fourth row at 6045. It fits because Form_Load moves that
    // button up one row in Polish, the language that shows the box. A change to the row positions
    // must move the box too.
    Txt_PortSet = F_LockedBox_New(this, F_TwipsRect(7800, 5350, 2055, 495));
    Txt_PortSet->setAlignment(Qt::AlignCenter);
    Txt_PortSet->installEventFilter(this);

    connect(Cmd_EditPatient, &QPushButton::clicked, this, [this] { Cmd_EditPatient_Click(); });
    connect(Cmd_ImportPatient, &QPushButton::clicked, this, [this] { Cmd_ImportPatient_Click(); });
    connect(Cmd_EditMaster, &QPushButton::clicked, this, [this] { Cmd_EditMaster_Click(); });
    connect(Cmd_OldDataConv, &QPushButton::clicked, this, [this] { Cmd_OldDataConv_Click(); });
    connect(Cmd_DBChange, &QPushButton::clicked, this, [this] { Cmd_DBChange_Click(); });
    connect(Cmd_DBReplica, &QPushButton::clicked, this, [this] { Cmd_DBReplica_Click(); });
    connect(Cmd_DBCompact, &QPushButton::clicked, this, [this] { Cmd_DBCompact_Click(); });
    connect(Cmd_MeterSetUp, &QPushButton::clicked, this, [this] { Cmd_MeterSetUp_Click(); });
    connect(Cmd_MeterClear, &QPushButton::clicked, this, [this] { Cmd_MeterClear_Click(); });
    connect(Cmd_PortSet, &QPushButton::clicked, this, [this] { Cmd_PortSet_Click(); });
    connect(Cmd_PrinterSelect, &QPushButton::clicked, this, [this] { Cmd_PrinterSelect_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });

    // The meter link's windows (port set-up among them) hide and show this menu themselves.
    G_MeterLinkHooks().mainteMenuVisible = [](bool visible) {
        // The function holds no pointer to this window and looks it up at each call, so a call
        // made after the menu has gone does nothing.
        if (FormLoaded<Frm_MenuMainte>())
            FormOf<Frm_MenuMainte>().setVisible(visible);
    };

    // Must stay last, since it works on the finished widgets and hides the main menu.
    Form_Load();
}

Frm_MenuMainte::~Frm_MenuMainte() = default;

// Sets the captions, then the fonts, then the Polish replacements. Form_Load calls it before it
// moves any rows.
void Frm_MenuMainte::S_FormText_Apply()
{
    setWindowTitle(L_F_MENU_MAINTE_D_FRM_CAPTION_1);
    Lbl_Title_03->setText(" " + L_F_MENU_MAINTE_D_Lbl_Title_03);
    Txt_Title_03->setText(" " + L_F_MENU_MAINTE_D_Lbl_Title_03);
    // The box follows the label's current position, so the title stays put when the box replaces
    // it.
    Txt_Title_03->move(Lbl_Title_03->pos());
    const QString captions[5] = {L_F_MENU_MAINTE_D_LBL_MENU_LIST_0, L_F_MENU_MAINTE_D_LBL_MENU_LIST_1,
                                 L_F_MENU_MAINTE_D_LBL_MENU_LIST_2, L_F_MENU_MAINTE_D_LBL_MENU_LIST_3,
                                 L_F_MENU_MAINTE_D_LBL_MENU_LIST_4};
    for (int i = 0; i < 5; ++i)
        Lbl_MenuList[i]->setText(captions[i]);
    Cmd_EditPatient->setText(L_F_MENU_MAINTE_D_CMD_EDIT_PATIENT_1);
    Cmd_ImportPatient->setText(L_F_MENU_MAINTE_D_CMD_IMP_PATIENT_1);
    Cmd_EditMaster->setText(L_F_MENU_MAINTE_D_CMD_EDIT_MASTER_1);
    Cmd_DBChange->setText(L_F_MENU_MAINTE_D_CMD_DB_CHANGE_1);
    Cmd_DBReplica->setText(L_F_MENU_MAINTE_D_CMD_DB_REPLICA_1);
    Cmd_DBCompact->setText(L_F_MENU_MAINTE_D_CMD_DB_COMPACT_1);
    Cmd_MeterSetUp->setText(L_F_MENU_MAINTE_D_CMD_METER_SETUP_1);
    Cmd_MeterClear->setText(L_F_MENU_MAINTE_D_CMD_METER_CLEAR_1);
    Cmd_PortSet->setText(L_F_MENU_MAINTE_D_CMD_PORT_SET_1);
    Cmd_PrinterSelect->setText(L_F_MENU_MAINTE_D_CMD_PRINTER_SELECT_1);
    Cmd_Close->setText(L_F_MENU_MAINTE_D_CMD_CLOSE_1);
    // Written out here in Japanese because the button is kept only in that language; Form_Load
    // hides it in the others.
    Cmd_OldDataConv->setText(QStringLiteral("旧データベース取り込み"));

    const bool japanese = G_Language == QLatin1String("Japanese");
    const bool polish = G_Language == QLatin1String("Polish");
    // The second list is empty because this menu has no step labels. Txt_PortSet is included so
    // that its text matches the button captions around it.
    S_MenuTexts_Apply(QList<QWidget *>(Lbl_MenuList.begin(), Lbl_MenuList.end()), {},
                      {Cmd_EditPatient, Cmd_ImportPatient, Cmd_EditMaster, Cmd_DBChange, Cmd_DBReplica,
                       Cmd_DBCompact, Cmd_MeterSetUp, Cmd_MeterClear, Cmd_PortSet, Cmd_PrinterSelect, Cmd_Close,
                       Txt_PortSet});
    if (!japanese) {
        S_ControlFont_Set(Lbl_Title_03, G_FONT_NAME_1, 18);
        S_ControlFont_Set(Txt_Title_03, G_FONT_NAME_1, 16);
        // The menu's own title stays in front of the white box.
        Lbl_Title_03->raise();
        // Raised after the label, so the box ends up in front of it.
        Txt_Title_03->raise();
    }

    // Polish shows two boxes in place of a label and a button caption. The button's own caption is
    // emptied so that it does not show around the box, and eventFilter passes clicks on the box to
    // the button's handler.
    if (polish) {
        Lbl_Title_03->hide();
        Txt_Title_03->show();
        Cmd_PortSet->setText(QString());
        Txt_PortSet->setText(L_F_MENU_MAINTE_D_CMD_PORT_SET_1);
        Txt_PortSet->show();
        Txt_PortSet->raise();
    } else {
        Txt_Title_03->hide();
        Txt_PortSet->hide();
    }
}

// Prepares the window for the current language. The main menu is hidden only if it is loaded, and
// Form_Unload makes the same test before showing it again.
void Frm_MenuMainte::Form_Load()
{
    S_FormText_Apply();
    S_Window_Centre(this);
    if (FormLoaded<Frm_MenuMain>())
        FormOf<Frm_MenuMain>().hide();

    S_TitleVersion_Set();

    // The web-service receptions have no window to open: hidden rather than blank buttons that do
    // nothing. The previous database's import works once its window is in the table.
    Cmd_DataReceive_Orvio->hide();
    Cmd_DataReceive_All->hide();
    // Without its hook the button stays visible in Japanese but is greyed out.
    Cmd_OldDataConv->setEnabled(bool(G_MenuWindowHooks().oldDataConv));

    // Japanese keeps all five rows at their places, so it leaves before the rows are moved.
    if (G_Language == QLatin1String("Japanese")) {
        S_TitleJapanese_Move();
        return;
    }

    // Without the data-import row every later row moves up by one.
    setTop(Lbl_Bar1[4], Lbl_Bar1[3]->y());
    // The rows are moved from the bottom upwards, because each takes the place of the row above
    // before that one moves. The last bar goes from 6870 to 6000, the next from 6000 to 5130, the
    // next from 5130 to 4260. In the opposite order the rows would end up on top of each other.
    setTop(Lbl_MenuList[4], Lbl_MenuList[3]->y());
    setTop(Cmd_PrinterSelect, Cmd_MeterSetUp->y());
    setTop(Lbl_Bar1[3], Lbl_Bar1[2]->y());
    setTop(Lbl_MenuList[3], Lbl_MenuList[2]->y());
    // Cmd_DBChange has not moved yet and still marks the third row, so the meter and port buttons
    // land there, under Txt_PortSet. The loop after this one must not come earlier.
    for (QPushButton *b : {Cmd_MeterSetUp, Cmd_MeterClear, Cmd_PortSet})
        setTop(b, Cmd_DBChange->y());
    setTop(Lbl_Bar1[2], Lbl_Bar1[1]->y());
    setTop(Lbl_MenuList[2], Lbl_MenuList[1]->y());
    // The position of Cmd_DataReceive_Orvio can be used although the button is hidden: a hidden
    // widget keeps its geometry.
    for (QPushButton *b : {Cmd_DBChange, Cmd_DBReplica, Cmd_DBCompact})
        setTop(b, Cmd_DataReceive_Orvio->y());
    Lbl_Bar1[1]->hide();
    Lbl_MenuList[1]->hide();
    for (QPushButton *b : {Cmd_DataReceive_Orvio, Cmd_DataReceive_All, Cmd_OldDataConv})
        b->hide();

    S_TitleUnit_Append();
}

// Both ways of closing call this, and m_unloading makes sure it runs once. If the main menu is not
// loaded there is nothing to show.
void Frm_MenuMainte::Form_Unload()
{
    if (FormLoaded<Frm_MenuMain>())
        FormOf<Frm_MenuMain>().show();
}

void Frm_MenuMainte::Cmd_Close_Click()
{
    if (m_unloading)
        return;
    // Set before the unloading, so that a close event set off by it returns early in closeEvent
    // instead of showing the main menu a second time.
    m_unloading = true;
    Form_Unload();
    FormUnload<Frm_MenuMainte>();
}

// Handles a close that did not come from Cmd_Close. The event is accepted in either case, since
// this menu asks no question.
void Frm_MenuMainte::closeEvent(QCloseEvent *e)
{
    e->accept();
    if (m_unloading)
        return;
    m_unloading = true;
    Form_Unload();
    // The window is still inside its own close event here, so the unloading is put off until
    // later.
    FormUnloadLater(this);
}

// Serves two kinds of watched object: the port box, where a mouse release counts as a click, and
// the windows opened from this menu, whose hiding brings the menu back. The port box is left out
// of the second case because S_FormText_Apply hides it as part of the layout. Spontaneous hide
// events come from the window system, for example on minimising, and do not mean that the window
// was put away.
bool Frm_MenuMainte::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Txt_PortSet && event->type() == QEvent::MouseButtonRelease) {
        Txt_PortSet_Click();
        return true;
    }
    // A window opened from here has been put away: this menu comes back.
    if (watched != Txt_PortSet && event->type() == QEvent::Hide && !event->spontaneous()) {
        auto *w = qobject_cast<QWidget *>(watched);
        // A minimised window is still in use, so the menu stays hidden. The event then goes on to
        // the base class and the window handles its own hiding as usual.
        if (w && !w->isMinimized())
            show();
    }
    return QWidget::eventFilter(watched, event);
}

// A hook may return no window; the menu then stays visible, as otherwise nothing would bring it
// back. The child's end is noticed in two ways: eventFilter sees it being hidden, and destroyed
// covers a window that is deleted. Because this menu is the context of the connection, Qt drops it
// if the menu goes first.
void Frm_MenuMainte::S_Child_Follow(QWidget *child)
{
    if (!child)
        return;
    hide();
    child->installEventFilter(this);
    connect(child, &QObject::destroyed, this, [this] { show(); });
}

// Nothing opens while the basic data check fails or when no hook is set; the menu then simply
// stays as it is. The other handlers treat an unset hook in the same way.
void Frm_MenuMainte::Cmd_EditPatient_Click()
{
    if (!F_BasicInf_Check())
        return;
    if (G_MenuWindowHooks().editPatient)
        S_Child_Follow(G_MenuWindowHooks().editPatient(0, nullptr));
}

void Frm_MenuMainte::Cmd_ImportPatient_Click()
{
    if (!F_BasicInf_Check())
        return;
    if (G_MenuWindowHooks().csvPatient)
        S_Child_Follow(G_MenuWindowHooks().csvPatient());
}

void Frm_MenuMainte::Cmd_EditMaster_Click()
{
    // No clinic-name check: this is where the name is entered.
    if (G_MenuWindowHooks().editMaster)
        S_Child_Follow(G_MenuWindowHooks().editMaster(0, nullptr));
}

void Frm_MenuMainte::Cmd_OldDataConv_Click()
{
    if (G_MenuWindowHooks().oldDataConv)
        S_Child_Follow(G_MenuWindowHooks().oldDataConv());
}

// No basic data check here, nor in the handler for the replica: these work on the database file
// rather than on patients.
void Frm_MenuMainte::Cmd_DBChange_Click()
{
    if (G_MenuWindowHooks().dbChange)
        S_Child_Follow(G_MenuWindowHooks().dbChange());
}

void Frm_MenuMainte::Cmd_DBReplica_Click()
{
    if (G_MenuWindowHooks().dbReplica)
        S_Child_Follow(G_MenuWindowHooks().dbReplica());
}

// A port number of 0 ends with a message, here and in Cmd_MeterClear_Click. Cmd_PortSet_Click has
// no such test, so a port can still be chosen from that state.
void Frm_MenuMainte::Cmd_MeterSetUp_Click()
{
    if (G_CommPort == 0) {
        F_MsgBox(L_F_MENU_MAINTE_D_MESSAGE_01, vbOKOnly | vbExclamation);
        return;
    }
    if (G_MenuWindowHooks().meterSetup)
        S_Child_Follow(G_MenuWindowHooks().meterSetup());
}

void Frm_MenuMainte::Cmd_MeterClear_Click()
{
    if (G_CommPort == 0) {
        F_MsgBox(L_F_MENU_MAINTE_D_MESSAGE_01, vbOKOnly | vbExclamation);
        return;
    }
    if (G_MenuWindowHooks().meterClear)
        S_Child_Follow(G_MenuWindowHooks().meterClear());
}

// This window is reached directly and not through a hook, so it has to be shown here before the
// menu starts to follow it.
void Frm_MenuMainte::Cmd_PortSet_Click()
{
    CommSetup &w = FormOf<CommSetup>();
    w.show();
    S_Child_Follow(&w);
}

void Frm_MenuMainte::Txt_PortSet_Click() { Cmd_PortSet_Click(); }

// The printer choice would have nothing to offer without a printer, so that case ends with a
// message.
void Frm_MenuMainte::Cmd_PrinterSelect_Click()
{
    if (!F_PrinterInstalled()) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_12, vbOKOnly | vbExclamation);
        return;
    }
    if (G_MenuWindowHooks().printerSelect)
        S_Child_Follow(G_MenuWindowHooks().printerSelect());
}

// Compacts the database file after a question; any answer but Yes leaves everything untouched. The
// steps are fixed: close the shared connection, compact, report, open the connection again.
void Frm_MenuMainte::Cmd_DBCompact_Click()
{
    if (F_MsgBox(L_F_MENU_MAINTE_D_MESSAGE_11, vbYesNo | vbQuestion) != vbYes)
        return;
    // The program's own connection must be closed first, or it would itself keep the file in use
    // during the compaction.
    S_SharedDb_Close();
    bool inUse = false;
    // inUse is filled in beside the result and only adds to the failure message; success is judged
    // by the return value alone.
    const bool ok = F_Database_Compact(G_DbPath, G_DbTempPath, &inUse);
    if (ok)
        F_MsgBox(L_F_MENU_MAINTE_D_MESSAGE_12, vbOKOnly | vbInformation);
    else
        F_MsgBox(F_DbFileInUse_Add(L_F_MENU_MAINTE_D_MESSAGE_13, inUse), vbOKOnly | vbExclamation);
    // Nothing may go on without the shared connection.
    QSqlError err;
    // Reached after success and failure alike, because the connection was closed in both cases. If
    // it cannot be opened again, the error is shown and the program leaves with code 1.
    if (!F_SharedDb_Open(&err)) {
        S_DbError_Show(err, T_DbWork::Read);
        // A click handler: leave the event loop with the code, nothing thrown through Qt.
        S_ProgramEnd_Leave(1);
    }
}
