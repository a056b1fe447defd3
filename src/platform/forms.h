#pragma once
#include <QPointer>
#include <QTimer>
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
// Unloads this instance once the event that closed it is over; nothing happens when it is gone
// by then or another instance has taken its place.
template <class W> void S_FormUnload_Later(W *w)
{
    QTimer::singleShot(0, w, [w] {
        if (FormSlot<W>() == w)
            FormUnload<W>();
    });
}
