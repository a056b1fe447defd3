#pragma once
// The meter set-up window: reads the connected meter's settings through the link, shows them in
// the rows the model has, and hands the user's changes to the link for writing. Opened for a
// meter without a serial number, it also hands the serial written into the meter to the editor
// of a new patient when it closes.
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QListWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QWidget>

// A borderless frame of option buttons; `Opt(i)` is item i.
struct OptionRow {
    QFrame *frame = nullptr;
    QButtonGroup *group = nullptr;
    QList<QRadioButton *> opts;
    QRadioButton *Opt(int i) const { return opts.value(i); }
    int Selected() const { return group->checkedId(); }
    void Select(int i) { if (QRadioButton *o = opts.value(i)) o->setChecked(true); }
};

class MeterSetup : public QWidget {
    Q_OBJECT
public:
    MeterSetup();
    ~MeterSetup() override;

    QTextEdit *Txt_Message;
    QListWidget *Lst_Message;
    QLabel *Lbl_DateSetting, *Lbl_TimeSetting, *Lbl_TimeFormat, *Lbl_Unit, *Lbl_DateFormat, *Lbl_Buzzer;
    QLabel *Lbl_5731_1, *Lbl_5731_2, *Lbl_5731_3, *Lbl_Hypo, *Lbl_ClockCounter, *Lbl_MealAmount;
    QLabel *Lbl_SerialNo, *Lbl_ProductCode, *Lbl_HypoUnit, *Lbl_MinUnit;
    QLineEdit *Txt_Unit, *Txt_5731_1, *Txt_5731_2;
    QDateEdit *ImDate1;
    QTimeEdit *ImTime1;
    OptionRow Opt_TimeFormat, Opt_Unit, Opt_DateFormat, Opt_Buzzer, Opt_5731Buzzer, Opt_5731Ave, Opt_5731Event;
    OptionRow Opt_Hypo, Opt_ClockCounter, Opt_MealAmount;
    OptionRow Opt_Alarm[4];
    QLineEdit *Txt_HypoValue;
    QComboBox *Cmb_MealClock;
    QGroupBox *Frame_Alarm;
    QLabel *Lbl_Alarm[4];
    QComboBox *Cmb_Alarm_H[4], *Cmb_Alarm_M[4];
    QLineEdit *Txt_SerialNo;
    QLineEdit *Txt_ProductCode; // hidden: the product code written back
    QComboBox *Combo2;          // hidden: the calibration curve
    QPushButton *Cmd_Write, *Cmd_Cancel, *Cmd_Receive;
    QTimer *Timer1; // shows the settings that arrived
    QTimer *Timer3; // blinks the instruction

    void PS_GamenSetting(int S_Mode);
    void Cmd_Receive_Click();
    void Cmd_Write_Click();
    void Cmd_Cancel_Click() { close(); }
    void Timer1_Timer();
    void Timer3_Timer();
    void Opt_5731Buzzer_Click(int index);
    void Opt_5731Ave_Click(int index);
    // The options chosen from what a settings read brought (the link's end of the read).
    void S_ReadOptions_Select();
    // The row selection after an indexed read that turned into a settings read.
    void S_IndexedRows_Show();
    unsigned MessageColor() const { return m_msgColor; }
    QString Message() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_MeterSetupText_Set();
    void S_Message_Set(const QString &text);
    void S_MessageColor_Set(unsigned bbggrr);
    void S_Height_Set(int twips);
    bool m_unloaded = false;
    unsigned m_msgColor = 0xC0C000;
};

// The link's seams into this window (settings-read end, display timer, the receive request after
// a write, the window closed at a link reset) and the maintenance menu's entries of the set-up
// and memory-clear windows.
void S_MeterSetupHooks_Install();
QWidget *F_MeterSetup_Show();
QWidget *F_DataClear_Show();
