// The pictures of the menus as they are drawn: the title picture with the product name, the lock
// picture, and the transfer steps of the locked station in every language.
#include "menufixture.h"
#include "common/pixels.h"
#include "platform/screen.h"

#include <QtTest>

namespace {
// The area of a control in the coordinates of its window.
QRect areaIn(QWidget *w, QWidget *window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// The main menu of a language as start-up leaves it when locked.
Frm_MenuMain &lockedMenu(const QString &language)
{
    MenuFixture::language(language);
    Frm_MenuMain &m = FormOf<Frm_MenuMain>();
    m.S_Window_Place();
    m.S_FormText_Apply();
    m.S_Menu_Lock();
    return m;
}

const QColor kBar = F_VbColor(0xC08000);
} // namespace

class MenuPicturesTest : public QObject {
    Q_OBJECT
    MenuFixture fx;
private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Japanese") << "Japanese";
        QTest::newRow("English") << "English";
        QTest::newRow("Polish") << "Polish";
    }

    // The locked station shows the transfer steps in every language; Polish draws them in the
    // picture that lies over the step labels.
    void lockedStationShowsSteps_data() { languages_data(); }
    void lockedStationShowsSteps()
    {
        QFETCH(QString, language);
        Frm_MenuMain &m = lockedMenu(language);
        const QImage img = m.grab().toImage();
        const QRect steps = areaIn(m.Lbl_Message[0], &m).united(areaIn(m.Lbl_Message[4], &m));
        QVERIFY2(pixels::blueInk(img, steps) > 300, qPrintable(QString::number(pixels::blueInk(img, steps))));
        // Each step has its own ink, the last one included.
        for (QLabel *l : m.Lbl_Message)
            QVERIFY(pixels::blueInk(img, areaIn(l, &m)) > 20);
    }

    // The title picture names the product above the title line, and the lock panel shows its picture.
    void titleAndLockPictures_data() { languages_data(); }
    void titleAndLockPictures()
    {
        QFETCH(QString, language);
        Frm_MenuMain &m = lockedMenu(language);
        const QImage img = m.grab().toImage();
        const QRect above(m.Picture1->x(), m.Picture1->y(), m.Picture1->width(), m.Lbl_Title_01->y());
        QVERIFY2(pixels::near(img, above, kBar, 40) > 200, qPrintable(QString::number(pixels::near(img, above, kBar, 40))));
        const QRect lock = areaIn(m.Picture_ImageLock, &m);
        QVERIFY(lock.width() * lock.height() - pixels::near(img, lock, Qt::white, 8) > 500);

        Frm_MenuMainte &mt = FormOf<Frm_MenuMainte>();
        const QImage img2 = mt.grab().toImage();
        const QRect above2(mt.Picture1->x(), mt.Picture1->y(), mt.Picture1->width(), mt.Lbl_Title_01->y());
        QVERIFY(pixels::near(img2, above2, kBar, 40) > 200);
    }
};
KELVANE_TEST(MenuPicturesTest);
#include "menupictures_tests.moc"
