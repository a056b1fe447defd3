#pragma once
// The patient CSV import window of the maintenance menu: a CSV file of patient master data shown
// on its side (one record per column, one field position per row), an item assigned to each
// field position in the first column, and the records registered as new patients.
#include <QStringList>
#include <QWidget>

class QByteArray;
class QLabel;
class QPushButton;
class QTableWidget;

// Whether the bytes of a file are no text at all (a program, a picture, a database): they hold a NUL
// byte, or they are valid neither in the code page of `language` nor in UTF-8 and look binary
// (control bytes, or many bytes that decode to nothing). A few stray bytes in a text file still
// count as text.
bool F_NotTextFile_Check(const QByteArray &bytes, const QString &language);

class Frm_CsvPatient : public QWidget {
    Q_OBJECT
public:
    Frm_CsvPatient();

    QPushButton *Cmd_Load;
    QPushButton *Cmd_Point;
    QPushButton *Cmd_Save;
    QPushButton *Cmd_Close;
    QTableWidget *vfa_Data;
    QLabel *Lbl_InputFile;
    QLabel *Lbl_File;

    void Cmd_Load_Click();
    void Cmd_Point_Click();
    void Cmd_Save_Click();
    void Cmd_Close_Click();

    // Reads a file into the grid (what Cmd_Load does after its dialog). False after a failure,
    // which is shown; the records placed before it stay.
    bool F_CsvFile_Read(const QString &path);
    // Whether the assignment column is open for choosing.
    bool m_blnPointMode = false;
    bool F_ItemSelect_Check();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_Caption_Set();
    void S_VfaData_Init();
    void S_PointColumn_Paint();
    QStringList m_items;
    // How the file last read was decoded, for the closing summary.
    bool m_fileUtf8 = false;
    bool m_fileInvalid = false;
};
