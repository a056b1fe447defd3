#pragma once
// Windows kept disabled while a printout is laid out. The guard disables the windows given to it
// that are enabled now and gives back exactly those when it ends, on every path out of the print
// (a failure included); a window that an earlier printout still holds disabled stays so.
#include <QList>
#include <QPointer>
#include <QWidget>

class T_PrintDisable {
public:
    explicit T_PrintDisable(const QList<QWidget *> &windows)
    {
        for (QWidget *w : windows)
            if (w && w->isEnabled()) {
                w->setEnabled(false);
                m_disabled << QPointer<QWidget>(w);
            }
    }
    ~T_PrintDisable()
    {
        for (const QPointer<QWidget> &w : m_disabled)
            if (w)
                w->setEnabled(true);
    }
    T_PrintDisable(const T_PrintDisable &) = delete;
    T_PrintDisable &operator=(const T_PrintDisable &) = delete;

private:
    QList<QPointer<QWidget>> m_disabled;
};
