#pragma once
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

// One program-wide instance per window class, created on first use and destroyed by unloading.
template <class W> QPointer<W> &FormSlot()
{
    static QPointer<W> slot;
    return slot;
}
template <class W> W &FormOf()
{
    QPointer<W> &s = FormSlot<W>();
    if (!s) {
        s = new W();
        s->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return *s;
}
template <class W> bool FormLoaded() { return !FormSlot<W>().isNull(); }
template <class W> void FormUnload()
{
    QPointer<W> &s = FormSlot<W>();
    if (s) {
        W *w = s.data();
        s = nullptr;
        w->hide();
        delete w;
    }
}
// Closes a loaded window through its own closing steps, which may ask and keep it: true when it
// is gone (or was not loaded). A window whose close handler left it loaded is unloaded here.
template <class W> bool FormClose()
{
    QPointer<W> w = FormSlot<W>();
    if (!w)
        return true;
    if (!w->close())
        return false;
    if (w && FormSlot<W>() == w)
        FormUnload<W>();
    return true;
}
// Unloads the window once the event being handled is done: for a window that goes from inside
// its own close.
template <class W> void FormUnloadLater(W *self)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [w = QPointer<W>(self)] {
        if (w && FormSlot<W>() == w)
            FormUnload<W>();
    }, Qt::QueuedConnection);
}
