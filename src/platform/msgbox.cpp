/*
 * Answers a message box in one of three ways, tried in this order: from the test script while it
 * is active, by a log line when the log variable is set, or by a real modal QMessageBox. The style
 * number drives all three: its low three bits choose the buttons, the next bits the icon, and a
 * further bit the second button as default. The script's queue, record, hook and standing time are
 * globals that begin() resets, so a test calls begin() before it queues answers.
 */
#include "platform/msgbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <memory>

const QString G_PRODUCT_TITLE = QStringLiteral("Tamrex Kelvane for Brelmonta V Series");

namespace {
bool g_active = false;
QList<int> g_queue;
QList<ShownBox> g_shown;
void (*g_hook)(const ShownBox &) = nullptr;
int g_standMs = 0;
std::function<bool()> g_standUntil;

// The nested loop of a standing box, like the one QMessageBox::exec runs.
void standBox()
{
    if (g_standMs <= 0)
        return;
    // Both settings are copied because the loop below runs other events, and one of them may call
    // stand() again while this box still stands.
    const int maxMs = g_standMs;
    const std::function<bool()> until = g_standUntil;
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // Checked every 5 ms, so the time limit ends the loop at the first tick at or after maxMs,
        // even when `until` never turns true.
        if (t.elapsed() >= maxMs || (until && until()))
            loop.quit();
    });
    tick.start();
    loop.exec();
}

// Must name the same button as the first entry of buttonsOf for each style. Example: vbYesNo |
// vbQuestion is 36, and 36 & 7 is 4, so the answer is vbYes.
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

// Pairs each answer number with Qt's button. The order matters: the default button is chosen by
// its index here. The unlisted values 6 and 7 get a lone OK.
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

static int g_depth = 0;

int F_MsgBox_Depth() { return g_depth; }

QMessageBox *F_MsgBox_Make(const QString &text, int style, const QString &title)
{
    auto *mb = new QMessageBox;
    mb->setWindowTitle(title);
    mb->setText(text);
    switch (style & 0x70) {
    case vbCritical: mb->setIcon(QMessageBox::Critical); break;
    case vbQuestion: mb->setIcon(QMessageBox::Question); break;
    case vbExclamation: mb->setIcon(QMessageBox::Warning); break;
    case vbInformation: mb->setIcon(QMessageBox::Information); break;
    default: mb->setIcon(QMessageBox::NoIcon); break;
    }
    const auto buttons = buttonsOf(style);
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons)
        set |= b.second;
    mb->setStandardButtons(set);
    // vbDefaultButton2 counts only when there is a second button. The standard buttons must
    // already be set, since Qt looks the default up among them.
    const int defIndex = (style & vbDefaultButton2) && buttons.size() > 1 ? 1 : 0;
    mb->setDefaultButton(buttons[defIndex].second);

    // A long list (an import's refused records) would push the buttons off the screen: the text
    // then scrolls inside a part of the screen's height, leaving room for title, icon and buttons.
    QScreen *screen = QGuiApplication::primaryScreen();
    // This is the name Qt gives its own text label. If the label, the grid or a screen is not
    // found, the box keeps Qt's layout.
    auto *label = mb->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(mb->layout());
    if (!screen || !label || !grid)
        return mb;
    const QRect avail = screen->availableGeometry();
    // Three fifths of the usable screen, with a floor for tiny screens: 1000 pixels of height
    // allow 600 for the text.
    const int maxTextHeight = qMax(80, avail.height() * 3 / 5);
    const int maxTextWidth = qMax(200, avail.width() * 3 / 5);
    label->setWordWrap(true);
    const int textWidth = qMin(label->sizeHint().width(), maxTextWidth);
    // The height is measured at the width the text will really get, since wrapping makes a
    // narrower text taller.
    if (label->heightForWidth(textWidth) <= maxTextHeight)
        return mb;
    // The position is read before the label leaves the grid, because the scroll area has to take
    // over exactly that cell.
    const int index = grid->indexOf(label);
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto *area = new QScrollArea(mb);
    area->setObjectName(QStringLiteral("msgbox_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setWidget(label);
    // The scroll bar's width is added so that the bar does not take room from the text and wrap it
    // further.
    area->setFixedSize(textWidth + area->verticalScrollBar()->sizeHint().width() + 4, maxTextHeight);
    grid->addWidget(area, row, column, rowSpan, columnSpan);
    return mb;
}

int F_MsgBox(const QString &text, int style, const QString &title)
{
    // The destructor lowers the count on every way out, an exception from the hook or the loop
    // included.
    struct Depth {
        Depth() { ++g_depth; }
        ~Depth() { --g_depth; }
    } depth;
    ShownBox box{text, title, style, 0};
    if (g_active) {
        // The answer is fixed before the hook runs, so a reply the hook queues goes to a later
        // box.
        box.answer = g_queue.isEmpty() ? firstButton(style) : g_queue.takeFirst();
        g_shown.append(box);
        if (g_hook)
            g_hook(box);
        standBox();
        return box.answer;
    }
    // Unattended runs (tests that start the program as a process) log boxes instead of showing them.
    const QString logPath = qEnvironmentVariable("KELVANE_MSGBOX_LOG");
    // If the log cannot be opened the line is dropped, but the box is still answered, so an
    // unattended run does not wait.
    if (!logPath.isEmpty()) {
        QFile f(logPath);
        if (f.open(QIODevice::Append)) {
            QTextStream(&f) << "[" << style << "] " << title << " | " << QString(text).replace("\r\n", "\\r\\n") << "\n";
        }
        return firstButton(style);
    }
    std::unique_ptr<QMessageBox> mb(F_MsgBox_Make(text, style, title));
    const auto buttons = buttonsOf(style);
    const int r = mb->exec();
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
void begin() { g_active = true; g_queue.clear(); g_shown.clear(); g_hook = nullptr; stand(0); }
// The record of shown boxes is kept, so a test can still read it after the script has ended.
void end() { g_active = false; g_queue.clear(); g_hook = nullptr; stand(0); }
bool active() { return g_active; }
void answer(int reply) { g_queue.append(reply); }
const QList<ShownBox> &shown() { return g_shown; }
void clear() { g_shown.clear(); g_queue.clear(); }
void setHook(void (*hook)(const ShownBox &)) { g_hook = hook; }
void stand(int maxMs, std::function<bool()> until)
{
    g_standMs = maxMs;
    g_standUntil = std::move(until);
}
}
