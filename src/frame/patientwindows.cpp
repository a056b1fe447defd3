/*
 * Keeps a list of window classes and closes those whose moment bits match. Registration fills the
 * list; every query then filters and sorts it afresh through of(), and asks each entry's callbacks
 * for the current state.
 */
#include "frame/patientwindows.h"
#include "platform/childprocess.h"

#include "platform/msgbox.h"

#include <QApplication>
#include <algorithm>
#include <vector>

namespace {
std::vector<T_PatientWindowClass> &classes()
{
    static std::vector<T_PatientWindowClass> list;
    return list;
}

std::vector<const T_PatientWindowClass *> of(unsigned moment)
{
    // These pointers lead into the registry's vector, so a new registration may invalidate them.
    std::vector<const T_PatientWindowClass *> out;
    for (const T_PatientWindowClass &c : classes())
        if (c.moments & moment)
            out.push_back(&c);
    std::stable_sort(out.begin(), out.end(), [](auto *a, auto *b) { return a->order < b->order; });
    return out;
}
} // namespace

void S_PatientWindowClass_Register(const T_PatientWindowClass &c)
{
    // A name registered again replaces its entry in place.
    for (T_PatientWindowClass &known : classes())
        if (qstrcmp(known.name, c.name) == 0) {
            known = c;
            return;
        }
    classes().push_back(c);
}

bool F_Windows_Busy()
{
    return F_MsgBox_Depth() > 0 || QApplication::activeModalWidget() != nullptr || F_Child_Waiting();
}

bool F_PatientWindows_Any(unsigned moment)
{
    for (const T_PatientWindowClass *c : of(moment))
        if (c->loaded && c->loaded())
            return true;
    return false;
}

bool F_PatientWindows_Unload(unsigned moment)
{
    // Asked before the busy test, so an open message box does not hold up a closing with nothing
    // to unload.
    if (!F_PatientWindows_Any(moment))
        return true;
    if (F_Windows_Busy())
        return false;
    for (const T_PatientWindowClass *c : of(moment)) {
        if (!c->loaded || !c->loaded())
            continue;
        if (c->unload && !c->unload())
            return false;
    }
    return true;
}
