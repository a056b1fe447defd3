// The top windows: the main menu unlocked and locked, the maintenance menu, the password window.
#include "gallery.h"

#include "app/menumain.h"
#include "app/menumainte.h"
#include "app/password.h"
#include "frame/globals.h"
#include "platform/forms.h"

#include <QCoreApplication>

namespace {
// The main menu as start-up leaves it for the language, locked or not.
QWidget *mainMenuOpen(bool locked)
{
    // Texts and layout are finished before the show, so the menu appears in its final state. One
    // of the two lock calls runs in either case, so the shot does not lean on the state a new form
    // starts in.
    Frm_MenuMain &m = FormOf<Frm_MenuMain>();
    m.S_Window_Place();
    m.S_FormText_Apply();
    if (locked)
        m.S_Menu_Lock();
    else
        m.Menu_UnLock();
    if (G_Language == QLatin1String("Japanese")) {
        m.S_TitleJapanese_Move();
    } else {
        // Japanese only moves its title; any other language gets its own layout and then the unit
        // added to the title.
        m.S_LayoutOther_Apply();
        m.S_TitleUnit_Append();
    }
    m.show();
    return &m;
}
} // namespace

KELVANE_GALLERY_SHOT(menuMain, {"Frm_MenuMain", [] { return mainMenuOpen(false); },
                                [] { FormUnload<Frm_MenuMain>(); }});

// Same window as the shot before, so the name carries the state to keep the two picture files
// apart.
KELVANE_GALLERY_SHOT(menuMainLocked, {"Frm_MenuMain_locked", [] { return mainMenuOpen(true); },
                                      [] { FormUnload<Frm_MenuMain>(); }});

KELVANE_GALLERY_SHOT(menuMainte, {"Frm_MenuMainte",
                                  [] {
                                      Frm_MenuMainte &m = FormOf<Frm_MenuMainte>();
                                      m.show();
                                      return static_cast<QWidget *>(&m);
                                  },
                                  [] { FormUnload<Frm_MenuMainte>(); }});

KELVANE_GALLERY_SHOT(password, {"Frm_Password",
                                [] {
                                    Frm_Password &p = FormOf<Frm_Password>();
                                    p.show();
                                    // Lets the events of the show run before the field is filled.
                                    QCoreApplication::processEvents();
                                    p.Txt_Pass->setText(QStringLiteral("1234"));
                                    // Clears any selection, so the field is not grabbed with
                                    // highlighted text.
                                    p.Txt_Pass->deselect();
                                    return static_cast<QWidget *>(&p);
                                },
                                [] { FormUnload<Frm_Password>(); }});
