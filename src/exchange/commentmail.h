#pragma once
// The comment mail: the doctor's comment on one day of the day table, mailed to the patient
// through the user's mail client with chosen printouts attached as PDF files. Whatever becomes of
// the mail, every closing writes the comment into the day table's cell, into WA_COMMENT_SEND and
// through the day table's save, under the patient the window was opened for.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

constexpr int kCommentMailKinds = 12;
constexpr int kCommentMailMax = 200;

// The attachments of one send.
struct T_MailAttachments {
    QStringList files;  // the files this send made, in kind order
    QList<int> missing; // ticked kinds (1 to 12) that made no file
};

// The attachment folder of a patient: Attach/<ID>/ in the program folder, the ID made a safe
// file-name component so that no ID leads out of it.
QString F_AttachFolder_Get(const QString &patientId);

// The windows whose prints become the attachments. They belong to other subsystems, so the top
// of the program fills these: `open` shows a window afresh as the day table's button does and
// returns it, nullptr when it opened none (its data is empty); `print` presses the print button
// of `kind` (1 to 12) in that window.
enum class T_AttachWindow { SmbgAll, DayTable, CompareJikei, CompareJikan, CompareHistogram, Weekday, HinkaiTable, HinkaiGraph };
struct T_MailAttachWindows {
    std::function<QWidget *(T_AttachWindow which)> open;
    std::function<void(int kind, QWidget *window)> print;
};
T_MailAttachWindows &G_MailAttachWindows();

// Makes the PDF file of one attachment kind at the path from the print of its window: false when
// the print made no page (no file is written then, so no earlier document is sent in its place).
bool F_MailAttachPdf_Make(int kind, QWidget *window, const QString &path);

// The attachments of the ticked kinds (`flags`: twelve "0"/"1") in the folder, named stem, day of
// sending and ".pdf". A ticked kind's file of the same name is deleted first, so an earlier file
// is never sent in its place; nothing else in the folder is touched. The prints go to the preview
// while they are made (G_PRINT_PREVIEW "1"); the clinic's setting is back afterwards on every path.
// Windows opened for them are closed again. Errors other than a print's throw.
T_MailAttachments F_MailAttach_Make(const QString &flags, const QString &folder, const QStringList &stems,
                                    const QString &suffix);

// What the comment mail touches of the day table that opened it; filled by the opener.
struct T_CommentMailTable {
    QString patientId;                                 // the patient the table shows
    std::function<bool()> showing;                     // the table is still open on that patient
    std::function<void(const QString &text)> cellSet;  // the comment into its cell, the row marked
    std::function<void()> save;                        // the table's save, without its message
};

class Frm_CommentMail : public QWidget {
    Q_OBJECT
public:
    Frm_CommentMail();
    ~Frm_CommentMail() override;

    // Set by the day table before Form_Load.
    long P_Row = 0;
    long P_Col = 0;
    QString P_Date; // the row's own day "yyyymmdd"
    T_CommentMailTable P_Table;

    QLabel *Lbl_AddrName;
    QLabel *Lbl_NM;
    QLabel *Lbl_MailAddr;
    QLabel *Lbl_EMail;
    QLabel *Lbl_Attachment;
    QGroupBox *Frame_MailAttachment;
    QList<QCheckBox *> Chk_MailAttach;
    QPlainTextEdit *Txt_Comment;
    QLabel *Lbl_Status;
    QPushButton *Cmd_Send;
    QPushButton *Cmd_Close;

    // Texts, patient, ticks; the patient is the day table's (or the current one).
    void Form_Load();
    void Cmd_Send_Click();
    void Cmd_Close_Click();

    // The patient the window was opened for.
    const QString &F_PatientId_Get() const { return m_patientId; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_CommentMailText_Set();
    // The closing steps: the comment into the day table, WA_COMMENT_SEND and the table's save.
    void Form_Unload();
    bool F_CommentMail_Send(const QStringList &files);
    // The comment as one line (line breaks taken out, nothing in their place).
    QString F_Comment_Get() const;
    void S_Controls_Enable(bool on);
    bool F_TableShowing() const;

    QString m_strMailTitle;
    QStringList m_strMailFile;
    QString m_strAttachFlg;
    QString m_patientId;
    QString m_mailAddr;
    bool m_unloaded = false;
    bool m_handing = false; // the mail client has the mail and has not ended yet
};

// The plain message for a mail the client could not take (the reason's number of
// platform/mailclient.h), in the interface language.
QString F_MailFailure_Text(int number);
