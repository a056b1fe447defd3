#pragma once
// The memo and comment editor of the day table: a small window with one text box. Closing it ends
// the edit; a changed text goes into the day row's cell and is saved at once with the table's
// other edits, and a comment is queued for the comment mail as typed.
#include <QDialog>
#include <QPlainTextEdit>

class Frm_ToolTipText : public QDialog {
    Q_OBJECT
public:
    Frm_ToolTipText();

    long P_Row = 0;
    long P_Col = 0;
    QString P_Date;        // "yyyymmdd"
    QString P_CommentFlg;  // "Comment" for the comment column
    QString P_TextBack;    // the cell's text before editing

    QPlainTextEdit *Txt_ToolTipText;

    void Form_Load();
    void Form_Unload();

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool m_unloaded = false;
};

// The longest text the editor takes.
constexpr int kToolTipTextMax = 200;
