#include "platform/msgbox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

const QString G_PRODUCT_TITLE = QStringLiteral("Tamrex Kelvane for Brelmonta V Series");

namespace {
bool g_active = false;
QList<int> g_queue;
QList<ShownBox> g_shown;
void (*g_hook)(const ShownBox &) = nullptr;

int firstButton(int style)
{
    switch (style & 7) {
    case vbOKOnly: case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel: case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    }
    return vbOK;
}

QList<std::pair<int, QMessageBox::StandardButton>> buttonsOf(int style)
{
    switch (style & 7) {
    case vbOKCancel: return {{vbOK, QMessageBox::Ok}, {vbCancel, QMessageBox::Cancel}};
    case vbAbortRetryIgnore: return {{vbAbort, QMessageBox::Abort}, {vbRetry, QMessageBox::Retry}, {vbIgnore, QMessageBox::Ignore}};
    case vbYesNoCancel: return {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}, {vbCancel, QMessageBox::Cancel}};
    case vbYesNo: return {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}};
    case vbRetryCancel: return {{vbRetry, QMessageBox::Retry}, {vbCancel, QMessageBox::Cancel}};
    default: return {{vbOK, QMessageBox::Ok}};
    }
}
} // namespace

int F_MsgBox(const QString &text, int style, const QString &title)
{
    ShownBox box{text, title, style, 0};
    if (g_active) {
        box.answer = g_queue.isEmpty() ? firstButton(style) : g_queue.takeFirst();
        g_shown.append(box);
        if (g_hook)
            g_hook(box);
        return box.answer;
    }
    // Unattended runs (tests that start the program as a process) log boxes instead of showing them.
    const QString logPath = qEnvironmentVariable("KELVANE_MSGBOX_LOG");
    if (!logPath.isEmpty()) {
        QFile f(logPath);
        if (f.open(QIODevice::Append)) {
            QTextStream(&f) << "[" << style << "] " << title << " | " << QString(text).replace("\r\n", "\\r\\n") << "\n";
        }
        return firstButton(style);
    }
    QMessageBox mb;
    mb.setWindowTitle(title);
    mb.setText(text);
    switch (style & 0x70) {
    case vbCritical: mb.setIcon(QMessageBox::Critical); break;
    case vbQuestion: mb.setIcon(QMessageBox::Question); break;
    case vbExclamation: mb.setIcon(QMessageBox::Warning); break;
    case vbInformation: mb.setIcon(QMessageBox::Information); break;
    default: mb.setIcon(QMessageBox::NoIcon); break;
    }
    const auto buttons = buttonsOf(style);
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons)
        set |= b.second;
    mb.setStandardButtons(set);
    const int defIndex = (style & vbDefaultButton2) && buttons.size() > 1 ? 1 : 0;
    mb.setDefaultButton(buttons[defIndex].second);
    const int r = mb.exec();
    for (const auto &b : buttons)
        if (b.second == r)
            return b.first;
    // Closed with the window's close box: the cancel-like answer when there is one.
    for (const auto &b : buttons)
        if (b.first == vbCancel || b.first == vbNo)
            return b.first;
    return buttons.first().first;
}

namespace MsgBoxScript {
void begin() { g_active = true; g_queue.clear(); g_shown.clear(); g_hook = nullptr; }
void end() { g_active = false; g_queue.clear(); g_hook = nullptr; }
bool active() { return g_active; }
void answer(int reply) { g_queue.append(reply); }
const QList<ShownBox> &shown() { return g_shown; }
void clear() { g_shown.clear(); g_queue.clear(); }
void setHook(void (*hook)(const ShownBox &)) { g_hook = hook; }
}
