#include "settings/master.h"
#include "frame/globals.h"
#include <QSqlQuery>
#include <QVariant>

QString G_CLINIC_NAME;
QString G_START_LOCK = QStringLiteral("0");
QString G_UNIT_FLG = QStringLiteral("1");
QString G_RECEIVE_MODE = QStringLiteral("0");

void S_Master_Load()
{
    QSqlQuery q(G_Db);
    if (q.exec(QStringLiteral("SELECT CLINIC_NAME, START_LOCK, UNIT_FLG FROM INF_MASTER")) && q.next()) {
        G_CLINIC_NAME = q.value(0).toString();
        G_START_LOCK = q.value(1).toString();
        G_UNIT_FLG = q.value(2).toString() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    }
}
