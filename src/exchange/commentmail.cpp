#include "exchange/commentmail.h"

#include "frame/files.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/textlimit.h"
#include "frame/units.h"
#include "patients/viewinglog.h"
#include "platform/apppath.h"
#include "platform/childprocess.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/mailclient.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "platform/progend.h"
#include "records/patient.h"
#include "reports/printer.h"
#include "reports/printpreview.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString *attachCaption(int kind)
{
    static const QString *captions[kCommentMailKinds] = {
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_01, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_02,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_03, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_04,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_05, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_06,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_07, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_08,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_09, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_10,
        &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_11, &L_F_EDIT_MASTER_INF_CHK_MAIL_ATTACH_12};
    return captions[kind - 1];
}

QStringList mailFileStems()
{
    return {L_F_COMMENT_MAIL_MAIL_FILE_01, L_F_COMMENT_MAIL_MAIL_FILE_02, L_F_COMMENT_MAIL_MAIL_FILE_03,
            L_F_COMMENT_MAIL_MAIL_FILE_04, L_F_COMMENT_MAIL_MAIL_FILE_05, L_F_COMMENT_MAIL_MAIL_FILE_06,
            L_F_COMMENT_MAIL_MAIL_FILE_07, L_F_COMMENT_MAIL_MAIL_FILE_08, L_F_COMMENT_MAIL_MAIL_FILE_09,
            L_F_COMMENT_MAIL_MAIL_FILE_10, L_F_COMMENT_MAIL_MAIL_FILE_11, L_F_COMMENT_MAIL_MAIL_FILE_12};
}

bool otherLayout() // the languages without attachments
{
    return G_Language == QLatin1String("Chinese") || G_Language == QLatin1String("Korean")
           || G_Language == QLatin1String("Polish");
}

} // namespace

QString F_AttachFolder_Get(const QString &patientId)
{
    return F_AppPath() + QStringLiteral("/Attach/") + F_SafeFileName(patientId) + QLatin1Char('/');
}

T_MailAttachWindows &G_MailAttachWindows()
{
    static T_MailAttachWindows w;
    return w;
}

bool F_MailAttachPdf_Make(int kind, QWidget *window, const QString &path)
{
    const T_MailAttachWindows &windows = G_MailAttachWindows();
    if (!window || !windows.print)
        return false;
    // Only the document of this print may become this kind's file: a document still standing
    // belongs to another kind.
    FormUnload<Frm_PrintPreview>();
    windows.print(kind, window);
    if (!FormLoaded<Frm_PrintPreview>())
        return false;
    Frm_PrintPreview &preview = FormOf<Frm_PrintPreview>();
    const bool made = preview.VSPrinter1.PageCount() > 0 && preview.PS_MakePdf(path);
    // The preview's unload gives back the windows the print held disabled.
    FormUnload<Frm_PrintPreview>();
    return made;
}

T_MailAttachments F_MailAttach_Make(const QString &flags, const QString &folder, const QStringList &stems,
                                    const QString &suffix)
{
    T_MailAttachments result;
    const T_MailAttachWindows &windows = G_MailAttachWindows();
    auto ticked = [&](int kind) { return flags.mid(kind - 1, 1) == QLatin1String("1"); };
    auto anyTicked = [&](int first, int last) {
        for (int k = first; k <= last; ++k)
            if (ticked(k))
                return true;
        return false;
    };
    if (!anyTicked(1, kCommentMailKinds))
        return result;
    auto pathOf = [&](int kind) { return folder + F_SafeFileName(stems.value(kind - 1) + suffix); };
    for (int kind = 1; kind <= kCommentMailKinds; ++kind)
        if (ticked(kind))
            QFile::remove(pathOf(kind));
    // Without a printer no print runs: every ticked kind is missing, without a box per window.
    if (G_PRINTER_NAME.isEmpty() || !windows.open) {
        for (int kind = 1; kind <= kCommentMailKinds; ++kind)
            if (ticked(kind))
                result.missing << kind;
        return result;
    }

    struct PreviewSetting { // the clinic's setting back on every way out
        QString saved = G_PRINT_PREVIEW;
        PreviewSetting() { G_PRINT_PREVIEW = QStringLiteral("1"); }
        ~PreviewSetting() { G_PRINT_PREVIEW = saved; }
    } previewSetting;

    auto make = [&](int kind, QWidget *window) {
        if (!ticked(kind))
            return;
        if (F_MailAttachPdf_Make(kind, window, pathOf(kind)))
            result.files << pathOf(kind);
        else
            result.missing << kind;
    };
    auto open = [&](T_AttachWindow which) { return QPointer<QWidget>(windows.open(which)); };
    // A window opened here goes through its own closing (the readings table asks about unsaved
    // readings) and is unloaded when that lets it go.
    auto unload = [](QWidget *window) {
        QPointer<QWidget> w = window;
        if (w && w->close() && w)
            delete w.data();
    };

    // The three pages of the analysis window from one opening.
    if (anyTicked(1, 3)) {
        const QPointer<QWidget> all = open(T_AttachWindow::SmbgAll);
        for (int kind = 1; kind <= 3; ++kind)
            make(kind, all);
        unload(all);
    }
    if (ticked(4))
        make(4, open(T_AttachWindow::DayTable));
    static const T_AttachWindow compare[] = {T_AttachWindow::CompareJikei, T_AttachWindow::CompareJikan,
                                             T_AttachWindow::CompareHistogram, T_AttachWindow::Weekday};
    for (int kind = 5; kind <= 8; ++kind) {
        if (!ticked(kind))
            continue;
        const QPointer<QWidget> window = open(compare[kind - 5]);
        make(kind, window);
        unload(window);
    }
    // The readings table, and its analysis window once for its three pages.
    if (anyTicked(9, 12)) {
        const QPointer<QWidget> table = open(T_AttachWindow::HinkaiTable);
        if (anyTicked(9, 11)) {
            const QPointer<QWidget> graph = table ? open(T_AttachWindow::HinkaiGraph) : QPointer<QWidget>();
            for (int kind = 9; kind <= 11; ++kind)
                make(kind, graph);
            unload(graph);
        }
        make(12, table);
        unload(table);
    }
    FormUnload<Frm_PrintPreview>();
    return result;
}

Frm_CommentMail::Frm_CommentMail()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(F_Twips(13815), F_Twips(3495));
    Lbl_AddrName = F_Label_New(this, 120, 150, 1200, 300);
    Lbl_NM = F_Label_New(this, 1380, 120, 4200, 330);
    Lbl_NM->setFrameShape(QFrame::Panel);
    Lbl_NM->setFrameShadow(QFrame::Sunken);
    Lbl_MailAddr = F_Label_New(this, 5820, 150, 1560, 300);
    Lbl_EMail = F_Label_New(this, 7440, 120, 6240, 330);
    Lbl_EMail->setFrameShape(QFrame::Panel);
    Lbl_EMail->setFrameShadow(QFrame::Sunken);
    Lbl_Attachment = F_Label_New(this, 120, 600, 1200, 300);
    Frame_MailAttachment = new QGroupBox(this);
    Frame_MailAttachment->setGeometry(F_TwipsRect(1380, 510, 12300, 1020));
    for (int i = 0; i < kCommentMailKinds; ++i) {
        auto *box = new QCheckBox(Frame_MailAttachment);
        box->setGeometry(F_TwipsRect(120 + (i % 4) * 3030, 60 + (i / 4) * 310, 2980, 300));
        Chk_MailAttach << box;
    }
    Txt_Comment = new QPlainTextEdit(this);
    Txt_Comment->setGeometry(F_TwipsRect(120, 1620, 13560, 900));
    S_TextBox_Limit(Txt_Comment, QString(), QString(), kCommentMailMax);
    Lbl_Status = F_Label_New(this, 120, 2640, 9000, 300);
    Lbl_Status->setAlignment(Qt::AlignCenter);
    Cmd_Send = F_Button_New(this, 9780, 2580, 1800, 420);
    Cmd_Close = F_Button_New(this, 11880, 2580, 1800, 420);
    connect(Cmd_Send, &QPushButton::clicked, this, [this] { Cmd_Send_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
}

Frm_CommentMail::~Frm_CommentMail() = default;

void Frm_CommentMail::S_CommentMailText_Set()
{
    setWindowTitle(L_F_COMMENT_MAIL_FRM_CAPTION_1);
    Lbl_AddrName->setText(L_F_COMMENT_MAIL_LBL_ADDR_NAME_1);
    Lbl_MailAddr->setText(L_F_COMMENT_MAIL_LBL_MAIL_ADDR_1);
    Lbl_Attachment->setText(L_F_COMMENT_MAIL_LBL_ATTACH_FILE_1);
    for (int k = 1; k <= kCommentMailKinds; ++k)
        Chk_MailAttach[k - 1]->setText(*attachCaption(k));
    Cmd_Send->setText(L_F_COMMENT_MAIL_CMD_SEND_1);
    Cmd_Close->setText(L_F_COMMENT_MAIL_CMD_CLOSE_1);
    m_strMailTitle = L_F_COMMENT_MAIL_MAIL_TITLE;
    m_strMailFile = mailFileStems();
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        QList<QWidget *> controls{this, Lbl_AddrName, Lbl_MailAddr, Lbl_Attachment, Cmd_Send, Cmd_Close,
                                  Lbl_NM, Lbl_EMail, Txt_Comment};
        for (QCheckBox *box : Chk_MailAttach)
            controls << box;
        for (QWidget *w : controls)
            w->setFont(f);
    }
}

void Frm_CommentMail::Form_Load()
{
    m_unloaded = false;
    m_patientId = P_Table.patientId.isEmpty() ? G_PATIENT_ID : P_Table.patientId;
    m_mailAddr = G_MAIL_ADDR;
    S_CommentMailText_Set();
    S_Form_Center(this);
    Lbl_Status->clear();
    Lbl_NM->setText(QStringLiteral(" ") + G_PATIENT_NM);
    Lbl_EMail->setText(QStringLiteral(" ") + m_mailAddr);
    Cmd_Send->setVisible(true);
    if (otherLayout()) {
        Lbl_Attachment->hide();
        Frame_MailAttachment->hide();
        for (QWidget *w : std::initializer_list<QWidget *>{Txt_Comment, Lbl_Status, Cmd_Send, Cmd_Close})
            w->move(w->x(), w->y() - F_Twips(1000));
        setFixedSize(width(), F_Twips(3495 - 1000));
        for (QCheckBox *box : Chk_MailAttach)
            box->setChecked(false);
    } else {
        for (int k = 1; k <= kCommentMailKinds; ++k)
            Chk_MailAttach[k - 1]->setChecked(G_MAIL_ATTACH_2.mid(k - 1, 1) == QLatin1String("1"));
    }
    Txt_Comment->moveCursor(QTextCursor::End);
}

QString Frm_CommentMail::F_Comment_Get() const
{
    QString text = F_CrLf_Normalize(Txt_Comment->toPlainText());
    return text.remove(QStringLiteral("\r\n"));
}

void Frm_CommentMail::S_Controls_Enable(bool on)
{
    Cmd_Send->setEnabled(on);
    Cmd_Close->setEnabled(on);
    Txt_Comment->setEnabled(on);
    for (QCheckBox *box : Chk_MailAttach)
        box->setEnabled(on);
}

void Frm_CommentMail::Cmd_Send_Click()
{
    const QString address = m_mailAddr.trimmed();
    if (address.isEmpty()) {
        F_MsgBox(L_F_COMMENT_MAIL_MESSAGE_01, vbOKOnly | vbExclamation);
        return;
    }
    // The mail client would read "mailto:…", a query, a leading "-" or a list as more than one
    // plain recipient (an option, a header, a file to attach): only a plain address goes out.
    if (!F_MailAddress_Plain(address)) {
        F_MsgBox(L_F_COMMENT_MAIL_MESSAGE_ADDR_BAD, vbOKOnly | vbExclamation);
        return;
    }
    // The attachments are printed from the windows of the current patient: once the day table
    // has gone on to another patient they would show that one's data under this one's mail.
    if (!F_TableShowing() || G_PATIENT_ID != m_patientId) {
        F_MsgBox(L_F_COMMENT_MAIL_MESSAGE_PATIENT_CHANGED, vbOKOnly | vbExclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    P_Table.cellSet(F_Comment_Get());
    S_Controls_Enable(false);
    m_strAttachFlg = F_CheckFlags_Get(Chk_MailAttach, 0, kCommentMailKinds - 1);
    const QString suffix = F_Today().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".pdf");
    const QString folder = F_AttachFolder_Get(m_patientId);
    if (!QDir().mkpath(folder)) {
        QApplication::restoreOverrideCursor();
        S_Error_Show(75, QStringLiteral("Path/File access error"));
        return; // the window stays locked; its close box still closes it
    }
    Lbl_Status->setText(L_F_COMMENT_MAIL_LBL_STATUS_1_01);
    Lbl_Status->repaint();
    T_MailAttachments attachments;
    try {
        attachments = F_MailAttach_Make(m_strAttachFlg, folder, m_strMailFile, suffix);
    } catch (const ProgramEnd &) {
        QApplication::restoreOverrideCursor();
        throw;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        S_HandledError_Report(QStringLiteral("F_MailAttach_Make"));
        return; // the window stays locked; its close box still closes it
    }
    if (!attachments.missing.isEmpty()) {
        QString text = L_F_COMMENT_MAIL_MESSAGE_ATTACH_MISSING + QStringLiteral("\r\n");
        for (int kind : attachments.missing)
            text += QStringLiteral("\r\n") + *attachCaption(kind);
        F_MsgBox(text, vbOKOnly | vbExclamation);
    }
    Txt_Comment->setPlainText(F_Comment_Get());
    QPointer<Frm_CommentMail> self(this);
    if (F_CommentMail_Send(attachments.files) && self)
        close();
    QApplication::restoreOverrideCursor();
}

bool Frm_CommentMail::F_CommentMail_Send(const QStringList &files)
{
    Lbl_Status->setText(L_F_COMMENT_MAIL_LBL_STATUS_1_03);
    Lbl_Status->repaint();
    T_Mail mail;
    mail.to = m_mailAddr.trimmed();
    mail.subject = G_CLINIC_NAME + QLatin1Char(' ') + m_strMailTitle;
    mail.body = F_Comment_Get();
    mail.attachments = files;
    int number = 0;
    QString description;
    // The hand-over lets the event loop run: the window is disabled and its closing waits for
    // the end.
    bool handed;
    {
        T_WindowBusy busy(this);
        m_handing = true;
        handed = F_MailClient().F_Mail_Hand(mail, number, description);
        m_handing = false;
    }
    // A mail the client could not take is told in plain words; the details (never the mail) go to
    // the terminal, as the error log's numbers are the program's own. Either way the send counts
    // as done.
    if (!handed) {
        qWarning("Comment mail not handed over: %s", qPrintable(description));
        F_MsgBox(F_MailFailure_Text(number), vbOKOnly | vbCritical);
    }
    return true;
}

QString F_MailFailure_Text(int number)
{
    switch (number) {
    case MAIL_NOT_INSTALLED: return L_F_COMMENT_MAIL_MESSAGE_MAIL_NOT_INSTALLED;
    case MAIL_NO_CLIENT: return L_F_COMMENT_MAIL_MESSAGE_MAIL_NO_CLIENT;
    case MAIL_FILE_MISSING:
    case MAIL_FILE_UNREADABLE: return L_F_COMMENT_MAIL_MESSAGE_MAIL_ATTACH;
    default: return L_F_COMMENT_MAIL_MESSAGE_MAIL_FAILED;
    }
}

void Frm_CommentMail::Cmd_Close_Click() { close(); }

bool Frm_CommentMail::F_TableShowing() const
{
    return P_Table.patientId == m_patientId && P_Table.showing && P_Table.showing() && P_Table.cellSet;
}

void Frm_CommentMail::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    const QString comment = F_Comment_Get();
    Txt_Comment->setPlainText(comment);
    // Written only under the patient the window was opened for: the table's cell and its save
    // only while the table still shows that patient.
    const bool table = F_TableShowing();
    if (table)
        P_Table.cellSet(comment);
    F_CommentSend_Save(m_patientId, P_Date, comment);
    if (table && P_Table.save)
        P_Table.save();
}

void Frm_CommentMail::closeEvent(QCloseEvent *e)
{
    // Not while the mail is being handed over: the send ends by closing the window itself.
    if (m_handing) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
    FormUnloadLater(this);
}
