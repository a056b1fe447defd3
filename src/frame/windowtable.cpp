/*
 * Holds the one hook table for the whole program and a guarded main menu pointer that turns null
 * when the menu is destroyed.
 */
#include "frame/windowtable.h"
#include <QPointer>

MenuWindowHooks &G_MenuWindowHooks()
{
    static MenuWindowHooks hooks;
    return hooks;
}

static QPointer<QWidget> &mainMenuSlot()
{
    static QPointer<QWidget> slot;
    return slot;
}

QWidget *F_MainMenu_Get() { return mainMenuSlot().data(); }
void S_MainMenu_Set(QWidget *menu) { mainMenuSlot() = menu; }
