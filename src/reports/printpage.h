#pragma once
// The print protocol of every print button, and the frame of every report document.
//
// A print button checks its own data, then calls F_Print_Run with its window name and its page
// routine. F_Print_Run refuses when no printer is chosen, closes a preview still standing (which
// gives back the windows of that earlier print), disables the caller's windows and the day table,
// names the caller, and runs the page routine. The page routine calls S_PrintPage_Setup, fills the
// document (F_PrintDoc), ends it and returns S_PrintPage_End(). The windows come back when the
// preview closes, or at once when the document went straight to the printer or the print failed:
// each window the print disabled is enabled again exactly once.
#include <QString>
#include <functional>

class QWidget;
class T_ReportDoc;

// The window that started the current print.
extern QString G_PrintCallerForm;

// A window class that can start a print or be disabled by one, by its window name; `window`
// gives the loaded instance or nullptr.
void S_PrintWindow_Register(const QString &name, const std::function<QWidget *()> &window);
// The windows a print of `callerForm` holds disabled, day table included (names).
QStringList F_PrintCallerWindows_Get(const QString &callerForm);

// True when the report is on the preview or went to the printer. A page routine that throws or
// returns false ends the print: a thrown error is shown in the standard error box.
bool F_Print_Run(const QString &callerForm, const std::function<bool()> &pageRoutine);

// Loads the preview (shown and maximised, or hidden for direct printing by G_PRINT_PREVIEW "0")
// and sets up its document: printer, copies, margins, header font, orientation (0 landscape, any
// other value portrait) and the clinic footer.
void S_PrintPage_Setup(short portrait);
// The document of the loaded preview (loaded by S_PrintPage_Setup).
T_ReportDoc &F_PrintDoc();
// After the page routine ended the document: in direct-print mode sends it to the printer
// (an error box when it cannot) and unloads the preview. Returns whether the report went out or
// stands on the preview.
bool S_PrintPage_End();

// Ends the print that the preview held: its windows enabled again. Called by the preview's unload.
void S_PrintSession_End();
