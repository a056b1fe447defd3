#pragma once
#include <QString>
#include <QList>
#include <functional>

// Button sets and icons, combined with | as the style of a box.
enum : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256,
};
// Answers.
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

extern const QString G_PRODUCT_TITLE;

// Shows a message box and returns the answer. Every box of the program goes through here.
int F_MsgBox(const QString &text, int style = vbOKOnly, const QString &title = G_PRODUCT_TITLE);
// How many boxes stand at this moment (a box opened while another stands counts twice).
int F_MsgBox_Depth();

class QMessageBox;
// The box F_MsgBox shows (the caller owns it). It always fits the screen: a text taller than the
// screen allows stands in a scroll area (object name "msgbox_scroll") so the buttons stay in reach.
QMessageBox *F_MsgBox_Make(const QString &text, int style, const QString &title);

struct ShownBox {
    QString text;
    QString title;
    int style = 0;
    int answer = 0;
    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

// Test control: while active, boxes are not shown but recorded and answered from a queue
// (the first button of the box when the queue is empty).
namespace MsgBoxScript {
void begin();
void end();
bool active();
void answer(int reply);
const QList<ShownBox> &shown();
void clear();
// Called for every box while active, before it is answered (tests may act on the screen).
void setHook(void (*hook)(const ShownBox &));
// Every box then stands as a real one does: it runs the event loop (timers, serial port, other
// windows) for up to maxMs, or until `until` returns true, before it is answered. 0 answers at once.
void stand(int maxMs, std::function<bool()> until = {});
}
