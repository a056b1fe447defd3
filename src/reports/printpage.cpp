/*
 * Runs one report from button to preview or printer while the windows concerned are held disabled.
 * F_Print_Run clears an earlier print, takes the windows into session() and calls the page
 * routine, which fills the document between S_PrintPage_Setup and S_PrintPage_End. The session
 * outlives F_Print_Run when a preview stands, and the preview's destructor then ends it. In direct
 * printing, or after a failure, it ends before F_Print_Run returns.
 */
#include "reports/printpage.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "frame/printguard.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <memory>

QString G_PrintCallerForm;

namespace {

QHash<QString, std::function<QWidget *()>> &windows()
{
    // A static inside the function is built on first use, so a window can register itself even
    // during the program's static initialisation.
    static QHash<QString, std::function<QWidget *()>> w;
    return w;
}

// The windows besides the day table that a print of each caller holds disabled; a caller not
// listed holds the day table alone.
const QHash<QString, QStringList> &callerTable()
{
    static const QHash<QString, QStringList> t = {
        {QStringLiteral("Frm_HinkaiDataDisp"), {QStringLiteral("Frm_HinkaiDataDisp")}},
        {QStringLiteral("Frm_HinkaiGraphglu"), {QStringLiteral("Frm_HinkaiDataDisp"), QStringLiteral("Frm_HinkaiGraphGlu")}},
        {QStringLiteral("Frm_SyokujiGraphGlu"), {QStringLiteral("Frm_HinkaiDataDisp"), QStringLiteral("Frm_SyokujiGraphGlu")}},
        {QStringLiteral("Frm_SmbgGraphGluAll"), {QStringLiteral("Frm_SmbgGraphGluAll")}},
        {QStringLiteral("Frm_SmbgGraphGluJB1"), {QStringLiteral("Frm_SmbgGraphGluJB1")}},
        {QStringLiteral("Frm_SmbgGraphGluJK1"), {QStringLiteral("Frm_SmbgGraphGluJK1")}},
        {QStringLiteral("Frm_SmbgGraphGluHG1"), {QStringLiteral("Frm_SmbgGraphGluHG1")}},
        {QStringLiteral("Frm_SmbgGraphGluWeek"), {QStringLiteral("Frm_SmbgGraphGluWeek")}},
        {QStringLiteral("Frm_SmbgGraphWeight"), {QStringLiteral("Frm_SmbgGraphWeight")}},
        {QStringLiteral("Frm_OtherData"), {QStringLiteral("Frm_OtherData")}},
    };
    return t;
}

// The windows the print standing now holds disabled.
std::unique_ptr<T_PrintDisable> &session()
{
    static std::unique_ptr<T_PrintDisable> s;
    return s;
}

// False under a plain QCoreApplication or with no application object, where the cursor calls must
// be skipped.
bool hasGui() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

} // namespace

void S_PrintWindow_Register(const QString &name, const std::function<QWidget *()> &window)
{
    // Registering a name again replaces its earlier function.
    windows().insert(name, window);
}

QStringList F_PrintCallerWindows_Get(const QString &callerForm)
{
    // An unlisted caller yields an empty list here, not an error. "Frm_OtherData" gives
    // Frm_OtherData and Frm_SmbgDataDisp; an unknown name gives Frm_SmbgDataDisp alone.
    QStringList names = callerTable().value(callerForm);
    names.append(QStringLiteral("Frm_SmbgDataDisp"));
    return names;
}

// Harmless when no print stands, so the preview's destructor and F_Print_Run may both call it for
// the same print.
void S_PrintSession_End() { session().reset(); }

bool F_Print_Run(const QString &callerForm, const std::function<bool()> &pageRoutine)
{
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_PRINTER_1, vbExclamation);
        return false;
    }
    if (!pageRoutine)
        return false;
    // Override cursors stack up, so every way out from here on needs exactly one restore.
    if (hasGui())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A preview still standing belongs to an earlier print: closing it gives its windows back
    // before this print takes its own.
    FormUnload<Frm_PrintPreview>();
    // The old session must be gone before the new one is built below: the assignment constructs
    // the new object first and destroys the old one after it, which would mix up the two prints'
    // hold on the same windows.
    S_PrintSession_End();
    QList<QWidget *> held;
    for (const QString &name : F_PrintCallerWindows_Get(callerForm)) {
        const auto it = windows().constFind(name);
        // Names never registered, registered without a function, or whose window is not loaded are
        // passed over.
        if (it != windows().constEnd() && *it)
            if (QWidget *w = (*it)())
                held << w;
    }
    session() = std::make_unique<T_PrintDisable>(held);
    G_PrintCallerForm = callerForm;
    bool printed = false;
    try {
        printed = pageRoutine();
    } catch (const ProgramEnd &) {
        // ProgramEnd is caught ahead of the general handler so that it travels on to the caller
        // instead of being reported as an error of the report.
        if (hasGui())
            QGuiApplication::restoreOverrideCursor();
        throw;
    } catch (...) {
        S_HandledError_Report(QStringLiteral("F_Print_Run ") + callerForm);
        printed = false;
    }
    // A report that did not reach the preview or the printer leaves nothing standing.
    if (!printed || !FormLoaded<Frm_PrintPreview>()) {
        FormUnload<Frm_PrintPreview>();
        S_PrintSession_End();
    }
    // Reached after success, a false result and a reported error alike; only ProgramEnd leaves by
    // the other restore above.
    if (hasGui())
        QGuiApplication::restoreOverrideCursor();
    return printed;
}

T_ReportDoc &F_PrintDoc() { return FormOf<Frm_PrintPreview>().VSPrinter1; }

void S_PrintPage_Setup(short portrait)
{
    // Anything but "0" means preview, an empty setting included.
    const bool preview = G_PRINT_PREVIEW != QLatin1String("0");
    Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
    T_ReportDoc &doc = w.VSPrinter1;
    doc.Preview = preview;
    doc.Device = G_PRINTER_NAME;
    // Text that is not a number converts to 0 and so gives 1 copy; "3" gives 3 and "250" gives 99.
    doc.Copies = qBound(1, G_PRINT_COUNT.trimmed().toInt(), 99);
    doc.MarginTop = 1800;
    doc.MarginBottom = 1000;
    doc.MarginLeft = 1100;
    if (G_Language == QLatin1String("Japanese")) {
        doc.HeaderFont.Size = 12;
    } else {
        doc.HeaderFont.Size = 10;
        doc.HeaderFont.Name = G_FONT_NAME_1;
        doc.Font.Name = G_FONT_NAME_1;
    }
    doc.TableBorderSetting = 0;
    doc.Portrait = portrait != 0;
    if (G_CLINIC_NAME != QLatin1String("Personal"))
        doc.FooterText = QStringLiteral("||") + G_CLINIC_NAME;
    // In direct printing the window stays hidden, which also keeps F_Document_Print from showing
    // its progress box.
    if (preview)
        w.showMaximized();
}

bool S_PrintPage_End()
{
    // Without a loaded preview there is no document to show or print, for example when the page
    // routine never called S_PrintPage_Setup.
    if (!FormLoaded<Frm_PrintPreview>())
        return false;
    Frm_PrintPreview &w = FormOf<Frm_PrintPreview>();
    if (w.VSPrinter1.Preview) {
        w.S_Document_Show();
        return true;
    }
    // The result is kept in a local because the unload that follows destroys the window and its
    // document, and w must not be used after it.
    const bool ok = w.F_Document_Print(w.VSPrinter1.Device);
    FormUnload<Frm_PrintPreview>();
    return ok;
}
