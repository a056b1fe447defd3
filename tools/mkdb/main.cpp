#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFile>
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFile::exists(path)) return 0;
    auto db = QSqlDatabase::addDatabase("QSQLITE");
    db.setDatabaseName(path);
    if (!db.open()) return 1;
    QSqlQuery q(db);
    q.exec("CREATE TABLE INF_LOCK_PATIENT (TERM_ID VARCHAR(30) PRIMARY KEY, PATIENT_ID VARCHAR(15))");
    q.exec("CREATE TABLE INF_MASTER (CLINIC_NAME VARCHAR(50), START_LOCK VARCHAR(1), UNIT_FLG VARCHAR(1))");
    q.exec("INSERT INTO INF_MASTER VALUES ('', '0', '1')");
    q.exec("CREATE TABLE INF_PRINTER (PRINTER_NAME VARCHAR(255) PRIMARY KEY)");
    return 0;
}
