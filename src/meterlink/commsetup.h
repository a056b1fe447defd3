#pragma once
// The port set-up window: none or one of COM1 to COM16, saved into the port file. Below the
// choice it lists the serial devices present with the COM number each has (the meter's cable
// marked); choosing a device chooses its number, and saving keeps that device on that number in
// the program folder's settings.
#include <QComboBox>
#include <QListWidget>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Writes the port number into record 1 of the port file (2 bytes, little-endian), creating the
// file when it is missing. False when the file cannot be written.
bool F_PortFile_Write(const QString &path, short port);

class CommSetup : public QDialog {
    Q_OBJECT
public:
    CommSetup();

    QLabel *Lbl_Comm;
    QComboBox *cmbCommNo;
    QLabel *Lbl_Devices;
    QListWidget *Lst_Devices;
    QPushButton *Cmd_DevMgmt;
    QPushButton *Cmd_Save;
    QPushButton *Cmd_Close;
    QTimer *Timer1;

    void cmbCommNo_Click();
    // A device of the list chosen (its row): its number is chosen and the device kept for saving.
    void Lst_Devices_Click(int row);
    // The device that a save keeps on the chosen number (empty: the number's device as it is).
    QString ChosenDevice() const { return m_device; }
    void Cmd_Save_Click();
    void Cmd_Close_Click();
    void Timer1_Timer();
    short m_intChangeFlg = 0;
    unsigned SaveColor() const { return m_saveColor; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_CommSetupText_Set();
    void S_SaveColor_Set(unsigned bbggrr);
    void S_Devices_Fill();
    void S_DeviceRow_Mark();
    QString m_device;
    unsigned m_saveColor = 0xFFC0C0;
    bool m_closing = false;
};
