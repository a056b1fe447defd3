#pragma once
// Typing as a person does: every key goes to the widget that holds the focus in the window at that
// moment (a grid's selected cell for the first key, the cell's editor once that key opened it).
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testkit {

inline QWidget *focusOf(QWidget *w)
{
    QWidget *f = w->window()->focusWidget();
    return f ? f : w;
}

// Gives `w` the focus, types `keys` one by one, then ends with Enter when `enter` is set.
inline void typeKeys(QWidget *w, const QString &keys, bool enter = true)
{
    w->setFocus();
    for (const QChar c : keys)
        QTest::keyClicks(focusOf(w), QString(c));
    if (enter)
        QTest::keyClick(focusOf(w), Qt::Key_Return);
    QCoreApplication::processEvents(); // an editor commits once its key has been handled
}

} // namespace testkit
