/*
 * Keeps one printer name, G_PRINTER_NAME, in step with the one-row table INF_PRINTER and offers a
 * window to change it. S_Printer_Load turns the stored name into a printer of this PC, and an
 * empty result means that none is chosen. Frm_PrinterSelect fills its list through
 * S_PrinterCombo_Fill, notes a choice in m_blnChanged and, on saving, sets the global first
 * because S_Printer_Save stores whatever it holds. A failed save puts the old name back.
 */
#include "reports/printer.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "reports/printsystem.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

// Empty means no printer is chosen, and F_Print_Run then refuses to print.
QString G_PRINTER_NAME;

namespace {
constexpr unsigned kButton = 0xFFC0C0, kBlink = 0x8080FF;
}

QString F_PdfPrinter_Name() { return L_F_PRINTER_SELECT_PDF_PRINTER_1; }

// The test for empty matters when the PDF printer has no name in this language: otherwise "no
// printer" would equal it and count as the PDF printer.
bool F_PdfPrinter_Is(const QString &printer) { return !printer.isEmpty() && printer == F_PdfPrinter_Name(); }

QStringList F_Printers_Get()
{
    QStringList printers = G_PrintSystem().Printers();
    // A queue that happens to bear the same name is the queue: one entry, and it prints.
    if (!F_PdfPrinter_Name().isEmpty() && !printers.contains(F_PdfPrinter_Name()))
        printers << F_PdfPrinter_Name();
    return printers;
}

// Expects the bare queues, not F_Printers_Get(), since that list may already hold the PDF
// printer's name and the checks against a queue of that name would then mislead. With queues A and
// B, a stored "B" gives "B", and a stored "C" that is no PDF name gives an empty string.
QString F_StoredPrinter_Get(const QString &stored, const QStringList &queues)
{
    if (queues.contains(stored))
        return stored;
    // The PDF printer is stored under its name in the language of the PC that chose it; here it
    // goes by this language's name, unless a queue bears that name.
    const QString pdf = F_PdfPrinter_Name();
    if (!pdf.isEmpty() && !queues.contains(pdf) &&
        F_UiTextLanguages_Get(QStringLiteral("F_PRINTER_SELECT"), QStringLiteral("PDF_PRINTER_1")).contains(stored))
        return pdf;
    return QString();
}

// A failed read leaves G_PRINTER_NAME as it was. No row, or an empty name in it, means that
// nothing was ever chosen and takes the default printer without a message.
void S_Printer_Load()
{
    QSqlQuery q(G_Db);
    if (!q.exec(QStringLiteral("SELECT PRINTER_NAME FROM INF_PRINTER"))) {
        S_DbError_Show(q.lastError(), T_DbWork::Read);
        return;
    }
    const QString stored = q.next() ? q.value(0).toString() : QString();
    if (stored.isEmpty()) {
        G_PRINTER_NAME = G_PrintSystem().DefaultPrinter();
        return;
    }
    G_PRINTER_NAME = F_StoredPrinter_Get(stored, G_PrintSystem().Printers());
    if (G_PRINTER_NAME.isEmpty())
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_12, vbOKOnly | vbExclamation);
}

void S_PrinterCombo_Fill(QWidget *window)
{
    auto *combo = window ? window->findChild<QComboBox *>(QStringLiteral("Cbo_Printer")) : nullptr;
    if (!combo)
        return;
    combo->clear();
    const QStringList printers = F_Printers_Get();
    // Stays -1 when G_PRINTER_NAME is empty or not in the list; only then do the message or the
    // default printer below come into play.
    int chosen = -1;
    for (int i = 0; i < printers.size(); ++i) {
        combo->addItem(printers.at(i));
        if (printers.at(i) == G_PRINTER_NAME)
            chosen = i;
    }
    if (chosen >= 0) {
        combo->setCurrentIndex(chosen);
        return;
    }
    if (printers.isEmpty()) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_11, vbOKOnly | vbExclamation);
        return;
    }
    // indexOf gives -1 when the default printer is not listed, and qMax turns that into the first
    // entry. The selection is only shown: G_PRINTER_NAME is not changed here.
    combo->setCurrentIndex(qMax(0, printers.indexOf(G_PrintSystem().DefaultPrinter())));
}

// Delete and insert share one transaction, so a failure between them cannot leave the table empty.
bool S_Printer_Save()
{
    QSqlError e;
    if (!F_WriteTransaction_Begin(G_Db, &e)) {
        S_DbError_Show(e);
        return false;
    }
    bool ok = false;
    {
        // The query lives in this inner block so that its statement is released before the commit.
        QSqlQuery q(G_Db);
        ok = q.exec(QStringLiteral("DELETE FROM INF_PRINTER"));
        if (ok) {
            ok = q.prepare(QStringLiteral("INSERT INTO INF_PRINTER (PRINTER_NAME) VALUES (?)"));
            q.addBindValue(G_PRINTER_NAME);
            // A failed prepare skips exec, so lastError() below still tells why the prepare
            // failed.
            ok = ok && q.exec();
        }
        if (!ok) {
            // Copied before the rollback, so that the box names the statement that failed.
            e = q.lastError();
            S_Transaction_Rollback(G_Db);
        }
    }
    if (ok)
        ok = F_Transaction_Commit(G_Db, &e);
    if (!ok) {
        S_DbError_Show(e);
        return false;
    }
    F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_13, vbOKOnly | vbInformation);
    return true;
}

Frm_PrinterSelect::Frm_PrinterSelect()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(F_TwipsRect(0, 0, 6735, 1575).size());
    S_BackColor_Set(this, Qt::white);
    Lbl_UsePrinter = F_Label_New(this, 135, 150, 2835, 195);
    Cbo_Printer = new QComboBox(this);
    // S_PrinterCombo_Fill finds the list by this object name; it must be set before the fill, or
    // the list stays empty without a message.
    Cbo_Printer->setObjectName(QStringLiteral("Cbo_Printer"));
    Cbo_Printer->setGeometry(F_TwipsRect(120, 420, 6495, 300));
    Cmd_Save = F_Button_New(this, 3000, 1080, 1800, 375);
    Cmd_Close = F_Button_New(this, 4815, 1080, 1800, 375);
    S_BackColor_Set(Cmd_Save, F_VbColor(kButton));
    S_BackColor_Set(Cmd_Close, F_VbColor(kButton));
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    setWindowTitle(L_F_PRINTER_SELECT_FRM_CAPTION_1);
    Lbl_UsePrinter->setText(L_F_PRINTER_SELECT_LBL_USE_PRINTER_1);
    Cmd_Save->setText(L_F_PRINTER_SELECT_Cmd_Save_1);
    Cmd_Close->setText(L_F_PRINTER_SELECT_CMD_CLOSE_1);
    if (G_Language != QLatin1String("Japanese"))
        for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Lbl_UsePrinter),
                           static_cast<QWidget *>(Cbo_Printer), static_cast<QWidget *>(Cmd_Save),
                           static_cast<QWidget *>(Cmd_Close)})
            S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
    S_Form_Center(this);
    S_PrinterCombo_Fill(this);
    m_blnChanged = false;

    // Only a choice of the user counts as a change, not the selection of the fill above.
    connect(Cbo_Printer, QOverload<int>::of(&QComboBox::activated), this, [this] { m_blnChanged = true; });
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

// Runs every 500 ms for as long as the window lives, but changes the button's colour only while a
// choice is unsaved. The button's present colour is the only state: each tick reads it and sets
// the other one.
void Frm_PrinterSelect::Timer1_Timer()
{
    if (!m_blnChanged)
        return;
    const bool plain = Cmd_Save->palette().color(QPalette::Button) == F_VbColor(kButton);
    S_BackColor_Set(Cmd_Save, F_VbColor(plain ? kBlink : kButton));
}

void Frm_PrinterSelect::Cmd_Save_Click()
{
    if (Cbo_Printer->currentText().isEmpty())
        return;
    const QString old = G_PRINTER_NAME;
    G_PRINTER_NAME = Cbo_Printer->currentText();
    if (!S_Printer_Save()) {
        // Not stored: the printer in use stays the one stored, and the choice stays on screen.
        G_PRINTER_NAME = old;
        return;
    }
    // Cleared before close(), or closeEvent would ask about a change that is already stored.
    m_blnChanged = false;
    close();
}

void Frm_PrinterSelect::Cmd_Close_Click() { close(); }

// With an unsaved choice the window closes only on Yes; No is the preselected button, so a hasty
// Enter keeps it open.
void Frm_PrinterSelect::closeEvent(QCloseEvent *e)
{
    if (m_blnChanged
        && F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_01, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes) {
        e->ignore();
        return;
    }
    e->accept();
    FormUnloadLater(this);
}
