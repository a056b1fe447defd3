#pragma once
// An empty database of the current schema (or a fresh copy of the shipped one) open as G_Db, with
// the clinic's settings and the locale of a Japanese installation.
#include "common/testkit.h"
#include "frame/basedb.h"
#include "frame/db.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/msgbox.h"
#include "settings/master.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>
#include <optional>

struct RecordsDb {
    std::unique_ptr<QTemporaryDir> dir;
    QString language;

    bool open(bool shipped = false)
    {
        language = G_Language;
        MsgBoxScript::begin();
        dir = std::make_unique<QTemporaryDir>();
        const QString path = dir->filePath("Pradix.mdb");
        if (!(shipped ? F_BaseDb_Create(path) : F_BaseDbSchema_Create(path)) || !F_Db_Open(path, G_DbConnName, &G_Db))
            return false;
        G_Language = "Japanese";
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        G_UNIT_FLG = "1";
        G_NORMAL_MAX1 = "301";
        G_NORMAL_MAX2 = "301";
        G_NORMAL_MIN1 = "70";
        G_NORMAL_MIN2 = "70";
        G_KEIKOKU_KIKAN = "1";
        G_CONDITION_MODE1 = "0";
        G_CONDITION_C_ID1 = G_CONDITION_C_KANA1 = G_CONDITION_C_SEX1 = G_CONDITION_C_DTYPE1 = 0;
        G_CONDITION_ID1.clear();
        G_CONDITION_KANA1.clear();
        return true;
    }
    void close()
    {
        S_SharedDb_Close();
        dir.reset();
        G_Language = language;
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        MsgBoxScript::end();
    }

    static bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(G_Db);
        if (!q.prepare(sql))
            return false;
        for (const QVariant &v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        if (!ok)
            qWarning() << q.lastError().text() << sql;
        return ok;
    }
    // The first row of a query as texts ("<null>" for Null); empty when there is no row.
    static QStringList row(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(G_Db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        QStringList out;
        if (q.exec() && q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        }
        return out;
    }
    // Opens G_Db again with a busy timeout of `ms`: a PC that gives up on another PC's lock soon.
    // Connections opened later wait the standard time.
    static bool reopenWaiting(int ms)
    {
        const QString path = G_Db.databaseName();
        S_SharedDb_Close();
        S_DbBusyTimeout_Set(ms);
        const bool opened = F_Db_Open(path, G_DbConnName, &G_Db);
        S_DbBusyTimeout_Set(0);
        return opened;
    }
    static int count(const QString &table)
    {
        return row(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toInt();
    }

    // A day row with the given slot values (nullopt: no value), memo and insulin texts.
    static bool meas(const QString &patient, const QString &day, const std::array<std::optional<int>, 8> &glu,
                     const QVariant &memo = QVariant(), const QStringList &insulin = {})
    {
        QVariantList v{patient, day};
        for (const auto &g : glu)
            v << (g ? QVariant(*g) : QVariant(QMetaType(QMetaType::Int)));
        for (int i = 0; i < 4; ++i)
            v << (insulin.value(i).isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(insulin[i]));
        v << memo;
        return exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, GLUCOSE_01, GLUCOSE_02, GLUCOSE_03, GLUCOSE_04, "
                    "GLUCOSE_05, GLUCOSE_06, GLUCOSE_07, GLUCOSE_08, INSULIN_01, INSULIN_02, INSULIN_03, INSULIN_04, "
                    "MEMO_01) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    v);
    }
    static bool patient(const QString &id, const QString &name = "Name", const QString &kana = "",
                        const QString &sex = "1", const QString &dmType = "3")
    {
        return exec("INSERT INTO INF_PATIENT (PATIENT_ID, PATIENT_NM, NAME_KANA, SEIBETU, DM_TYPE) VALUES (?, ?, ?, ?, ?)",
                    {id, name, kana, sex, dmType});
    }
};

// The critical box of a failed statement was shown.
inline bool criticalShown()
{
    for (const ShownBox &b : MsgBoxScript::shown())
        if (b.icon() == vbCritical)
            return true;
    return false;
}
