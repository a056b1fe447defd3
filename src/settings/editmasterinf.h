#pragma once
// The clinic settings editor: name, mail address, lock password, periods, the clinic's limits,
// printing, comment mail, reception behaviour, HL7 output and the automatic printouts and mail
// attachments. Opened modeless from the maintenance menu (int_DataDisp1 0) or modal from the day
// table (1, the warning period then stays as it is).
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>

class Frm_EditMasterInf : public QDialog {
    Q_OBJECT
public:
    using OptionPair = std::array<QRadioButton *, 2>;

    Frm_EditMasterInf();

    short int_DataDisp1 = 0;

    QFrame *Frame1, *Frame2, *Frame3, *Frame4, *Frame5, *Frame_Abnormal, *Frame_FolderHL7;
    QFrame *Frame_AutoPrint, *Frame_MailAttachment;
    QLabel *Lbl_ClinicName, *Lbl_MailAddr;
    QLineEdit *Txt_ClinicName, *Txt_EMail;
    QLabel *Lbl_Password01, *Lbl_Password02, *Lbl_Password03, *Lbl_Kakuninyo;
    std::array<QLineEdit *, 3> Txt_Pass{};
    QLabel *Lbl_Keikoku, *Lbl_Kaiseki;
    QComboBox *Cmb_Keikoku, *Cmb_Kaiseki;
    QLabel *Lbl_Abnormal_Hi, *Lbl_Abnormal_Lo;
    std::array<QLabel *, 2> Lbl_Timezone1{}, Lbl_Timezone2{};
    std::array<QLineEdit *, 2> Txt_GluMax{}, Txt_GluMin{};
    QLabel *Lbl_StartLock, *Lbl_PrintPreview, *Lbl_MailSend, *Lbl_MeterMethod, *Lbl_MeterAutoSave,
        *Lbl_MeterAutoDisp, *Lbl_JikanGraphLine, *Lbl_HL7Output, *Lbl_PrintCount, *Lbl_PrintUnit;
    OptionPair Opt_Lock{}, Opt_PrintPreview{}, Opt_MailSend{}, Opt_ReceiveMode{}, Opt_AutoSave{}, Opt_AutoDisp{},
        Opt_JikanGraphLine{}, Opt_HL7Output{};
    QComboBox *Cmb_PrintCount;
    QLabel *Lbl_AutoPrint, *Lbl_MailAttach, *Lbl_HL7Path;
    std::array<QCheckBox *, 12> Chk_AutoPrint{}, Chk_MailAttach{};
    QLineEdit *Txt_HL7Path;
    QPushButton *Cmd_SelectFolder, *Cmd_Save, *Cmd_Close;
    QTimer *Timer1;
    // Polish: locked caption boxes over their labels.
    QLineEdit *Txt_Password01, *Txt_Password02, *Txt_Password03, *Txt_Keikoku, *Txt_Abnormal_Hi, *Txt_Abnormal_Lo,
        *Txt_StartLock, *Txt_PrintPreView, *Txt_MailSend, *Txt_MeterMethod, *Txt_JikanGraphLine, *Txt_HL7Output;
    std::array<QLineEdit *, 2> Txt_Timezone1{};
    QPlainTextEdit *Txt_MeterAutoDisp, *Txt_MailAttach;

    // Fills the window from the settings as the file holds them now; the opener sets
    // int_DataDisp1 first. False when the file could not be read (the box shown): nothing opens.
    bool Form_Load();
    void Cmd_Save_Click();
    void Cmd_Close_Click() { close(); }
    void Cmd_SelectFolder_Click();
    void Timer1_Timer();
    void Opt_MailSend_Click(int index);
    void Chk_AutoPrint_Click();

    bool F_Changed_Get() const { return m_blnChanged; }
    // The Save button's colour (&HBBGGRR), for the blink.
    unsigned F_SaveColor_Get() const { return m_saveColor; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void S_FormText_Apply();
    void S_SaveColor_Set(unsigned bbggrr);
    void S_Changed() { m_blnChanged = true; }
    bool F_Hl7Folder_Settle();
    bool m_blnChanged = false;
    bool m_saved = false;
    // The editor's settings as the window showed them and as the file held them when it opened.
    QHash<QString, QString> m_shownAtOpen, m_fileAtOpen;
    unsigned m_saveColor = 0xFFC0C0;
};

// Opens the editor as the opener asks: modeless from the maintenance menu (0), returning the
// window; modal from the day table (1), returning nullptr once it has closed. Nullptr, with no
// window and `opened` false, when the settings could not be read (the box shown).
QWidget *F_EditMasterInf_Open(int dataDisp, bool *opened = nullptr);
