/*
 * Provides the frame, title picture, fonts and title texts that the menu windows share. The
 * constructor creates the controls empty; S_MenuTexts_Apply then sets the shared texts and the
 * fonts by language, and S_TitleVersion_Set writes the title. The move for Japanese and the unit
 * suffix act on what the title label already holds, so they belong after that and are meant to be
 * applied once. Sizes and positions are given in twips and converted to pixels.
 */
#include "app/menucommon.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "platform/screen.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
// The colour of the row bars and of the product name.
constexpr unsigned kBarColor = 0xC08000;
} // namespace

// There is no point between minor and patch: 1, 2 and 3 give "1.23".
QString F_VersionText()
{
    return QString::number(KELVANE_VERSION_MAJOR) + "." + QString::number(KELVANE_VERSION_MINOR) +
           QString::number(KELVANE_VERSION_PATCH);
}

QString F_MenuTitle_Get() { return QStringLiteral("for Brelmonta V Series  Version ") + F_VersionText(); }

QString F_UnitSuffix_Get()
{
    // The flag is compared as a number, so "0", " 0 " and "0.0" all mean mmol/L. An empty or
    // non-numeric text also converts to 0 and gives mmol/L.
    return G_UNIT_FLG.trimmed().toDouble() == 0 ? QStringLiteral("  (mmol/L)") : QStringLiteral("  (mg/dL)");
}

void S_Window_Centre(QWidget *w)
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        // The area's left and top are added because a taskbar or a second screen can shift its
        // origin. With left 0, width 1920 and a window 800 wide, x becomes 560. Without a screen
        // the window stays where it is.
        w->move(g.left() + (g.width() - w->width()) / 2, g.top() + (g.height() - w->height()) / 2);
    }
}

QLineEdit *F_LockedBox_New(QWidget *parent, const QRect &geometry)
{
    auto *x = new QLineEdit(parent);
    x->setGeometry(geometry);
    x->setFrame(false);
    x->setReadOnly(true);
    x->setFocusPolicy(Qt::NoFocus);
    // It stands for a caption: what lies behind it (window, button, picture) shows through.
    QPalette p = x->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    x->setPalette(p);
    return x;
}

// ---- title picture ------------------------------------------------------------------------------

TitlePicture::TitlePicture(QWidget *parent) : QWidget(parent) {}

QString TitlePicture::productName() { return QStringLiteral("Tamrex Kelvane"); }

void TitlePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor bar = F_VbColor(kBarColor);
    // A white banner: the white box of the other languages covers its lower strip seamlessly.
    p.fillRect(rect(), Qt::white);
    // The name in the space above the title line, which lies at 880 twips.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setItalic(true);
    f.setPixelSize(F_Twips(520));
    p.setFont(f);
    p.setPen(bar);
    const QRect name(F_Twips(1200), F_Twips(120), width() - F_Twips(1300), F_Twips(720));
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, productName());
    // An underline from the name's start to the right edge, between the name and the title line.
    p.fillRect(QRect(F_Twips(1200), F_Twips(840), width() - F_Twips(1200), qMax(2, F_Twips(30))), bar);
}

// ---- the menus' common frame --------------------------------------------------------------------

MenuWindow::MenuWindow()
{
    setFixedSize(F_Twips(11850), F_Twips(8295));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Picture1 = new TitlePicture(this);
    Picture1->setGeometry(F_TwipsRect(975, 720, 10785, 1965));
    // Above the strip that the white box covers in the other languages.
    Lbl_Title_01 = F_Label_New(Picture1, 1200, 880, 8000, 500);
    Lbl_Title_02 = F_Label_New(this, 120, 120, 9000, 500);
    QFont tf = Lbl_Title_02->font();
    tf.setBold(true);
    tf.setPointSize(18);
    Lbl_Title_02->setFont(tf);
    // At (975, 2220) of the window, but inside the picture, so that the box ends where it does.
    Pic_Dummy1 = new QWidget(Picture1);
    // The box reaches down to 1500 + 495 = 1995 twips, but the picture is 1965 high, so as its
    // child the box is cut off at the picture's lower edge.
    Pic_Dummy1->setGeometry(F_TwipsRect(0, 1500, 7000, 495));
    Pic_Dummy1->setAutoFillBackground(true);
    Pic_Dummy1->hide();

    Lbl_Version = F_Label_New(this, 120, 7980, 3000, 255);
    Lbl_Attention = F_Label_New(this, 3200, 7980, 5000, 255);
    Lbl_Notice = F_Label_New(this, 8300, 7980, 3400, 255);
    Label1 = F_Label_New(this, 120, 2800, 6000, 300);
    Label1->hide();
}

QFrame *MenuWindow::F_Bar_New(int left, int top, int width)
{
    auto *bar = new QFrame(this);
    bar->setGeometry(F_TwipsRect(left, top, width, 45));
    // Without this the bar's palette colour would not be painted, as a plain child widget does not
    // fill its background by itself.
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, F_VbColor(kBarColor));
    bar->setPalette(p);
    return bar;
}

// The order matters: families and sizes are set first, and the bold and italic styles are added
// afterwards to the fonts the controls then have. Japanese leaves before the style step, and the
// white box stays hidden as the constructor left it.
void MenuWindow::S_MenuTexts_Apply(const QList<QWidget *> &rows, const QList<QWidget *> &small,
                                   const QList<QWidget *> &normal)
{
    Lbl_Title_02->setText(" " + L_F_MENU_MAIN_D_Lbl_Title_02);
    Lbl_Attention->setText(L_F_MENU_MAIN_D_LBL_ATTENTION_1);

    const bool japanese = G_Language == QLatin1String("Japanese");
    if (japanese) {
        for (QWidget *w : rows)
            S_ControlFont_Set(w, QString(), 10);
    } else {
        setFont(QFont(G_FONT_NAME_1, G_FONT_SIZE_1));
        S_ControlFont_Set(Lbl_Title_01, G_FONT_NAME_1, 14);
        S_ControlFont_Set(Lbl_Title_02, G_FONT_NAME_1, 16);
        for (QWidget *w : rows + small)
            S_ControlFont_Set(w, G_FONT_NAME_1, 9);
        for (QWidget *w : QList<QWidget *>{Lbl_Version, Lbl_Attention, Lbl_Notice} + normal)
            S_ControlFont_Set(w, G_FONT_NAME_1, G_FONT_SIZE_1);
    }

    QPalette p = Pic_Dummy1->palette();
    p.setColor(QPalette::Window, Qt::white);
    Pic_Dummy1->setPalette(p);
    if (japanese)
        return;
    Pic_Dummy1->show();
    // The title line is a child of the same picture, so the box is raised to lie above its
    // siblings.
    Pic_Dummy1->raise();
    const bool italic = G_Language == QLatin1String("English") || G_Language == QLatin1String("Polish");
    if (italic) {
        QFont f = Lbl_Title_02->font();
        f.setItalic(true);
        Lbl_Title_02->setFont(f);
    }
    for (QWidget *w : rows) {
        QFont f = w->font();
        // Set in both directions, so that rows in languages other than English and Polish are
        // upright even if their font was italic before.
        f.setItalic(italic);
        f.setBold(true);
        w->setFont(f);
    }
}

void MenuWindow::S_TitleVersion_Set()
{
    // Replaces the whole text, so a unit added earlier is lost and has to be appended again.
    Lbl_Title_01->setText(F_MenuTitle_Get());
    Lbl_Version->setText(QStringLiteral("Ver ") + F_VersionText() + QStringLiteral("  Build 2010.12.15"));
    Label1->hide();
}

// The move is relative to the present position: a second call would shift the title by another
// 1000 twips.
void MenuWindow::S_TitleJapanese_Move() { Lbl_Title_01->move(Lbl_Title_01->x() + F_Twips(1000), Lbl_Title_01->y()); }

// Adds to the present text, so calling it twice in a row would show the unit twice.
void MenuWindow::S_TitleUnit_Append() { Lbl_Title_01->setText(Lbl_Title_01->text() + F_UnitSuffix_Get()); }

void MenuWindow::S_TitleUnit_Refresh()
{
    if (G_Language == QLatin1String("Japanese"))
        return;
    // The title is rebuilt without a unit first, so the old suffix is replaced and repeated
    // refreshes do not pile up.
    Lbl_Title_01->setText(F_MenuTitle_Get());
    S_TitleUnit_Append();
}
