#pragma once
// What the main menu and the maintenance menu share: the window frame, the title picture with the
// product name and the title lines, the white box over the picture's lower strip, the coloured
// row bars, the bottom line (version, supported meters, notice) and how these follow the language.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QWidget>

// The title picture: the product name drawn above the title line `Lbl_Title_01`, which it holds.
class TitlePicture : public QWidget {
    Q_OBJECT
public:
    explicit TitlePicture(QWidget *parent);
    // The name the picture shows.
    static QString productName();

protected:
    void paintEvent(QPaintEvent *e) override;
};

class MenuWindow : public QWidget {
    Q_OBJECT
public:
    // The title line anew, with the unit of the database the program is on now (after a
    // relocation): other languages only, the Japanese title carries none.
    void S_TitleUnit_Refresh();

    TitlePicture *Picture1;
    QLabel *Lbl_Title_01;
    QLabel *Lbl_Title_02;
    QWidget *Pic_Dummy1;
    QLabel *Lbl_Version;
    QLabel *Lbl_Attention;
    QLabel *Lbl_Notice;
    QLabel *Label1;

protected:
    MenuWindow();

    // A coloured row bar placed in twips.
    QFrame *F_Bar_New(int left, int top, int width);
    // The shared texts (system name and supported meters) and the language's fonts and layout:
    // `rows` are the row captions (10 pt in Japanese; 9 pt, bold, italic for English and Polish
    // otherwise), `small` other controls at 9 pt, `normal` the controls at the language's font size.
    void S_MenuTexts_Apply(const QList<QWidget *> &rows, const QList<QWidget *> &small, const QList<QWidget *> &normal);
    // The title and version lines from the program's version; the clinic-name label stays hidden.
    void S_TitleVersion_Set();
    // Japanese: the title line moves right and carries no unit. Other languages: the unit follows it.
    void S_TitleJapanese_Move();
    void S_TitleUnit_Append();
};

// The title line of both menus: product line and version (the unit is appended elsewhere).
QString F_MenuTitle_Get();
// Version numbers of the program as the title and version labels show them.
QString F_VersionText();
// The unit after the title in languages other than Japanese, from G_UNIT_FLG.
QString F_UnitSuffix_Get();
// Centres a window on the screen's available area.
void S_Window_Centre(QWidget *w);
// A borderless read-only text box that never takes the focus (a caption that must be a text box).
QLineEdit *F_LockedBox_New(QWidget *parent, const QRect &geometry);
