// The program folders of the tests: laid out from the sources, never the build's own program
// folder, which holds whatever the program wrote there when a person started it.
#include "common/testkit.h"
#include "platform/apppath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool inside(const QString &path, const QString &folder)
{
    const QString p = QDir(path).canonicalPath(), f = QDir(folder).canonicalPath();
    return p == f || p.startsWith(f + "/");
}
} // namespace

class TestHomeTest : public QObject {
    Q_OBJECT
private slots:
    // Without a program folder of its own a test still never reaches the build's.
    void noProgramFolderIsTheBuilds()
    {
        const QString build = QCoreApplication::applicationDirPath();
        QVERIFY2(!inside(F_AppPath(), build), qPrintable(F_AppPath()));
        {
            testkit::TempHome home;
            QCOMPARE(F_AppPath(), QDir(home.path()).absolutePath());
        }
        QVERIFY2(!inside(F_AppPath(), build), qPrintable(F_AppPath()));
    }

    // Every shipped file as the sources make it: the pointer file that names no database, and the
    // base database with all four sample patients (the first start deletes two of them).
    void laidOutFromTheSources()
    {
        testkit::TempHome home;
        const QDir src(QStringLiteral(KELVANE_TEST_SRC_DIR "/resources/home"));
        for (const QString &rel : {"Resource/Pradix.knr", "Resource/Language.txt", "Resource/Qmcomm.mas"})
            QCOMPARE(home.read(rel), contents(src.filePath(rel)));
        QVERIFY(!inside(home.file("Database/Pradix.mdb"), QCoreApplication::applicationDirPath() + "/Database"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "testhome");
            db.setDatabaseName(home.file("Database/Pradix.mdb"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT COUNT(*) FROM INF_PATIENT WHERE PATIENT_ID IN "
                           "('999999999999908', '999999999999998', '999999999999909', '999999999999999')"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 4);
        }
        QSqlDatabase::removeDatabase("testhome");
        QVERIFY(home.exists("Resource/MessageData_V.mdb"));
    }
};

KELVANE_TEST(TestHomeTest);
#include "testhome_tests.moc"
