#pragma once
// SQL on a program folder's text database (a copy of the shipped one), for tests that write the
// language rows they read.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

class TextDb {
public:
    explicit TextDb(const QString &path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConn);
        m_db.setDatabaseName(path);
        QVERIFY2(m_db.open(), qPrintable(m_db.lastError().text()));
    }
    ~TextDb()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConn);
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + " in " + sql));
    }
    // One language row; columns not given stay NULL.
    void row(const QString &table, const QString &language, const QVariantMap &values = {})
    {
        QStringList cols{QStringLiteral("LANGUAGE")}, marks{QStringLiteral("?")};
        for (auto it = values.begin(); it != values.end(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
        }
        QSqlQuery q(m_db);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(','))));
        q.addBindValue(language);
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

private:
    static inline const QString kConn = QStringLiteral("test_textdb");
    QSqlDatabase m_db;
};
