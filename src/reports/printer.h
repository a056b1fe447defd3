#pragma once
// The printer every report uses, stored in the database, and the window to choose it.
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

extern QString G_PRINTER_NAME;
// The printers a report can go to: the print system's queues, then the program's own PDF printer
// (its name from the texts), which writes the report to a file asked for at print time, so that a
// PC without any queue still previews and saves reports.
QStringList F_Printers_Get();
QString F_PdfPrinter_Name();
bool F_PdfPrinter_Is(const QString &printer);
// The printer that a stored name means among the print system's queues: a queue of that name; else
// the PDF printer, under this language's name, when the name is one that the PDF printer has in
// any language (so a choice made under one language holds under every other) and no queue bears
// its name here; else empty (gone).
QString F_StoredPrinter_Get(const QString &stored, const QStringList &queues);
// Reads the chosen printer; falls back to the system's default printer (never the PDF printer). A stored printer that is
// no longer installed is announced once and leaves no printer chosen.
void S_Printer_Load();
// Fills the window's printer list (its combo box named Cbo_Printer) with F_Printers_Get()
// and selects the chosen one, else the default printer.
void S_PrinterCombo_Fill(QWidget *window);
// Stores G_PRINTER_NAME; false (after the error box) when the database refused it, the stored
// row then as it was.
bool S_Printer_Save();

class Frm_PrinterSelect : public QWidget {
    Q_OBJECT
public:
    Frm_PrinterSelect();
    QLabel *Lbl_UsePrinter;
    QComboBox *Cbo_Printer;
    QPushButton *Cmd_Save, *Cmd_Close;
    QTimer *Timer1;
    bool m_blnChanged = false;

    void Cmd_Save_Click();
    void Cmd_Close_Click();
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent *e) override;
};
