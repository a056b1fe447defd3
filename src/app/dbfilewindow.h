#pragma once
// The two database-file windows of the maintenance menu (copy and relocation) share one face:
// the current file above, the new path with its file button below, an action and a close button.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class DbFileWindow : public QWidget {
    Q_OBJECT
public:
    QLabel *Lbl_Message1;
    QLabel *Lbl_DbNameFrom;
    QLabel *Lbl_Message2;
    QLineEdit *Txt_DbNameTo;
    QPushButton *Cmd_OpenFile;
    QPushButton *Cmd_Close;

    void Cmd_Close_Click() { close(); }

protected:
    DbFileWindow();
    // The action button (Create or Save), placed between the file and close buttons.
    QPushButton *F_ActionButton_Get() const { return m_action; }
    // Captions, the language's font on every text control, the position, the current file.
    void S_FormText_Apply(const QString &caption, const QString &message1, const QString &message2,
                          const QString &folder, const QString &action, const QString &close);
    // Puts the dialog's answer into the path box; a cancelled dialog (empty answer) gives back
    // the file name the dialog held last.
    void S_DialogFile_Take(const QString &chosen);
    void closeEvent(QCloseEvent *e) override;
    // Destroys the window's instance once the event that closed it is over.
    virtual void S_Unload_Later() = 0;

private:
    QPushButton *m_action;
    QString m_dialogFile;
};
