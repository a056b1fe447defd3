#pragma once
// The glucose CSV window of the patient editor: writes the current patient's day rows and
// readings to a CSV file, and reads such a file back for the current patient.
#include <QDialog>

class QLabel;
class QPushButton;

class Frm_CsvGluData : public QDialog {
    Q_OBJECT
public:
    Frm_CsvGluData();

    QLabel *Lbl_Message1;
    QPushButton *Cmd_Load;
    QPushButton *Cmd_Save;
    QPushButton *Cmd_Close;

    void Cmd_Save_Click();
    void Cmd_Load_Click();
    void Cmd_Close_Click();

    // The import for callers that do not show the window (flag 1 day rows, 2 readings, 0 both).
    static bool PF_InputCsvFile_DataLoad(const QString &file, const QString &id, short flg);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_FormText_Set();
    bool F_CsvFile_Save(const QString &dayText, const QString &readingText);
};

// The file name the save proposes: "Pradix_" + patient ID + "_" + today "yyyy-mm-dd" + ".CSV",
// the ID made safe for a file name.
QString F_CsvGluFile_Name(const QString &patientId);
// Writes the two sections as the file of the export (each followed by CR LF) in the system code
// page; a failure shows the error box and gives false.
bool F_CsvGluFile_Write(const QString &path, const QString &dayText, const QString &readingText);
