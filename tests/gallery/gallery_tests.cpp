// The window gallery run as a developer runs it (offscreen, into a folder), and what its pictures show.
#include "common/pixels.h"
#include "common/testkit.h"
#include "platform/screen.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QStringList kLanguages{"Japanese", "English", "Polish"};
const QStringList kShots{"Frm_MenuMain", "Frm_MenuMain_locked", "Frm_MenuMainte", "Frm_Password", "CommSetup", "CommForm",
                              "DataReceive2"};
} // namespace

class GalleryTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_out;
    QString m_stdout;

    QImage picture(const QString &shot, const QString &language) const
    {
        return QImage(m_out.filePath(shot + "_" + language + ".png"));
    }

private slots:
    // One run of the whole gallery serves every case below.
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        QProcess gallery;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("KELVANE_HOME");
        gallery.setProcessEnvironment(env);
        gallery.start(QStringLiteral(KELVANE_GALLERY_BIN), {"--lang", "all", "--out", m_out.path()});
        QVERIFY(gallery.waitForFinished(600000)); // a process a shot: give a slow machine time
        m_stdout = QString::fromUtf8(gallery.readAllStandardOutput());
        QVERIFY2(gallery.exitCode() == 0, qPrintable(m_stdout + gallery.readAllStandardError()));
    }

    // Every shot in every language gave a picture of its window, and every file listed exists.
    void everyShotWritten()
    {
        for (const QString &language : kLanguages)
            for (const QString &shot : kShots) {
                const QImage img = picture(shot, language);
                QVERIFY2(!img.isNull() && img.width() > 100 && img.height() > 50, qPrintable(shot + " " + language));
                // Not one flat colour.
                const QColor first = img.pixelColor(0, 0);
                QVERIFY(pixels::where(img, img.rect(), [&](const QColor &p) { return !pixels::near(p, first, 8); }) > 100);
            }
        for (const QString &line : m_stdout.split('\n'))
            if (line.endsWith(".png"))
                QVERIFY2(QFileInfo(line).size() > 0, qPrintable(line));
        // Windows join the gallery as they are built: every shot counts, none may fail.
        QVERIFY2(QRegularExpression("\\b\\d+ pictures written, 0 failed").match(m_stdout).hasMatch(), qPrintable(m_stdout));
    }

    // Every text of every window fits its control in Japanese and English, patient IDs included.
    void textsFit()
    {
        QStringList cut;
        QString shot;
        for (const QString &line : m_stdout.split('\n')) {
            if (line.endsWith(".png"))
                shot = QFileInfo(line).completeBaseName();
            else if (line.startsWith("  cut: ") && !shot.endsWith("_Polish"))
                cut << shot + ":" + line.mid(6);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    // Every text drawn on a canvas, on a window or on a previewed page, shows whole and apart from
    // the others and from the legend samples, in every language the gallery shows (the Polish layout
    // included); the pages keep their pictures, texts and cells on the paper and apart. The graphs
    // are seen with the shipped samples, in an mmol/L clinic, with the meter's ten days (slots
    // filled to the top of the scale) and with values at the top of their scales, on screen and on
    // paper.
    void canvasTextsFit()
    {
        QStringList faults;
        QString shot;
        int canvasShots = 0;
        QSet<QString> shots;
        for (const QString &line : m_stdout.split('\n')) {
            if (line.endsWith(".png")) {
                shot = QFileInfo(line).completeBaseName();
                shots << shot;
                canvasShots += shot.startsWith("DrawGraph_") || shot.startsWith("Frm_PrintPreview_");
            } else if (line.startsWith("  canvas: ")) {
                faults << shot + ": " + line.mid(10);
            }
        }
        QVERIFY(canvasShots > 0);
        for (const QString &language : {"Japanese", "English"})
            for (const QString &data : {"_mmol", "_meter60"})
                for (const QString &window : {"Frm_SmbgGraphGluAll", "Frm_HinkaiGraphGlu", "Frm_SmbgGraphGluJK1",
                                              "Frm_SmbgGraphGluJB1", "Frm_SmbgGraphGluHG1", "Frm_SmbgGraphGluWeek",
                                              "Frm_PrintPreview_smbg_all", "Frm_PrintPreview_meter_all",
                                              "Frm_PrintPreview_compare_histogram", "Frm_PrintPreview_weekday"})
                    QVERIFY2(shots.contains(window + data + "_" + language), qPrintable(window + data + "_" + language));
        for (const QString &window : {"Frm_OtherData", "Frm_SmbgGraphWeight", "Frm_PrintPreview_otherdata", "Frm_PrintPreview_weight"})
            QVERIFY(shots.contains(window + "_top_English"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // A shot run on its own gives the same picture as in the run of all shots and languages: no
    // shot sees what an earlier one left behind.
    void shotsIndependent()
    {
        QTemporaryDir alone;
        QProcess gallery;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("KELVANE_HOME");
        gallery.setProcessEnvironment(env);
        gallery.start(QStringLiteral(KELVANE_GALLERY_BIN), {"--lang", "English", "--only", "DrawGraph_Jikan_SMBG", "--out", alone.path()});
        QVERIFY(gallery.waitForFinished(60000));
        QCOMPARE(gallery.exitCode(), 0);
        const QImage own(alone.filePath("DrawGraph_Jikan_SMBG_English.png"));
        QVERIFY(!own.isNull());
        QVERIFY(own == picture("DrawGraph_Jikan_SMBG", "English"));
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &l : kLanguages)
            QTest::newRow(qPrintable(l)) << l;
    }

    // The row bars in their colour where they lie; the product name above the title line.
    void mainMenuColours_data() { languages_data(); }
    void mainMenuColours()
    {
        QFETCH(QString, language);
        const QImage img = picture("Frm_MenuMain", language);
        const QColor bar = F_VbColor(0xC08000);
        for (int top : {3390, 4260, 5130})
            QCOMPARE(img.pixelColor(F_Twips(120) + 20, F_Twips(top) + 1), bar);
        // The first bar is the long one in Japanese only.
        QCOMPARE(pixels::near(img.pixelColor(F_Twips(120 + 6000), F_Twips(3390) + 1), bar, 0), language == "Japanese");
        const QRect name = F_TwipsRect(975 + 1200, 720 + 120, 6000, 720);
        QVERIFY(pixels::near(img, name, bar, 40) > 300);
    }

    // The printer window's and the preview's buttons show their light blue face, not the
    // style's grey.
    void printButtonColours_data() { languages_data(); }
    void printButtonColours()
    {
        QFETCH(QString, language);
        const QColor face = F_VbColor(0xFFC0C0);
        const auto share = [&](const QImage &img, const QRect &r) {
            return double(pixels::near(img, r, face, 4)) / (r.width() * r.height());
        };
        const QImage choice = picture("Frm_PrinterSelect", language);
        for (const QRect &r : {F_TwipsRect(3000, 1080, 1800, 375), F_TwipsRect(4815, 1080, 1800, 375)})
            QVERIFY2(share(choice, r) > 0.5, qPrintable(QString::number(share(choice, r))));
        const QImage preview = picture("Frm_PrintPreview", language);
        const int b = F_Twips(1800);
        const QRect close(preview.width() - (b + F_Twips(15)) - F_Twips(180), F_Twips(60), b, F_Twips(375));
        QVERIFY2(share(preview, close) > 0.5, qPrintable(QString::number(share(preview, close))));
    }

    // The locked station shows its lock picture and the transfer steps (blue ink) in every language.
    void lockScreen_data() { languages_data(); }
    void lockScreen()
    {
        QFETCH(QString, language);
        const QImage img = picture("Frm_MenuMain_locked", language);
        const QRect lock = F_TwipsRect(60 + 120, 3135 + 120, 1500, 1500);
        QVERIFY(pixels::where(img, lock, [](const QColor &p) { return !pixels::near(p, Qt::white, 8); }) > 500);
        const QRect steps = F_TwipsRect(60 + 1800 + 240, 3135 + 60 + 300, 9300, 2260);
        const int ink = pixels::blueInk(img, steps);
        QVERIFY2(ink > 500, qPrintable(QString::number(ink)));
    }

    // The judged download: the competing breakfast readings light cyan, the meal-time event light
    // green above the control result in light yellow, the hypo value in blue.
    void receivedRowColours_data() { languages_data(); }
    void receivedRowColours()
    {
        QFETCH(QString, language);
        const QImage img = picture("DataReceive2", language);
        const QRect grid = F_TwipsRect(30 + 45, 315 + 675, 11640, 7530);
        const auto rowsOf = [&](unsigned bbggrr) {
            QList<int> ys;
            for (int y = grid.top(); y <= grid.bottom(); ++y)
                if (pixels::near(img, QRect(grid.left(), y, grid.width(), 1), F_VbColor(bbggrr), 2) > grid.width() / 3)
                    ys << y;
            return ys;
        };
        const QList<int> competing = rowsOf(0xFFFF80), mealTime = rowsOf(0xE0FFE0), marked = rowsOf(0x9FFFFF);
        QVERIFY2(competing.size() > 10 * 10, qPrintable(QString::number(competing.size()))); // ten rows or more
        QVERIFY(!mealTime.isEmpty() && !marked.isEmpty());
        QVERIFY(mealTime.last() < marked.first());
        QVERIFY(pixels::blueInk(img, grid) > 10);
    }
};

KELVANE_TEST(GalleryTest);
#include "gallery_tests.moc"
