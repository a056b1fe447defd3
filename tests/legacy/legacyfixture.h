/*
 * Builds up to three tables in memory, writes them to one database file and has outside programs
 * read that file back. The constructor lays out the columns, the add methods append rows by column
 * name through row() and col(), and write() passes on the tables whose flags are set. Row width
 * and cell positions come from the columns as they stand when a row is added, so a test that
 * changes a column list must do so before adding rows to that table.
 */
#pragma once
// Old database files for the legacy import, written by our Jet 4 writer and accepted by the
// mdbtools programs (a reader we did not write) before any test uses them.
#include "jetwrite.h"

#include <QDate>
#include <QMap>
#include <QProcess>
#include <QTest>

struct OldFile {
    JetWrite::Table patient{"patient", {}, {}};
    JetWrite::Table prdata{"PRDATA", {}, {}};
    JetWrite::Table grdata{"GRDATA", {}, {}};
    // A cleared flag leaves the whole table out of the file, even if rows were added to it. That
    // differs from a table without rows, which is still written with its columns.
    bool withPatient = true, withPrdata = true, withGrdata = true;

    OldFile()
    {
        using JetWrite::Type;
        for (const char *c : {"PatientID", "PatientKana", "PatientKanji", "Address1", "Address2", "Yubin", "Seibetu"})
            patient.columns.append({c, Type::Text});
        patient.columns.append({"Birthday", Type::Date});
        for (const char *c : {"HomeTel", "Company", "BusinessTel", "Email", "DType", "SNo"})
            patient.columns.append({c, Type::Text});
        patient.columns.append({"Memo", Type::Memo});
        prdata.columns = {{"PatientID", Type::Text}, {"rDate", Type::Text}};
        // Columns are grouped by stem, not by k: after the two leading columns, MeasF1 to MeasF7
        // take indexes 2 to 8 and MTime1 starts at 9. The stems containing "Time" become Long, the
        // others Text.
        for (const char *stem : {"MeasF", "MTime", "Eataf_MeasF", "Eataf_MTime"})
            for (int k = 1; k <= 7; ++k)
                prdata.columns.append({QString::fromLatin1(stem) + QString::number(k),
                                       QByteArray(stem).contains("Time") ? Type::Long : Type::Text});
        grdata.columns = {{"PatientID", Type::Text}, {"rDate", Type::Text},      {"rTime", Type::Long},
                          {"Marker", Type::Text},    {"SyokugoFlg", Type::Long}, {"Meas", Type::Text}};
    }

    // The match is exact and case-sensitive. A name that is not found ends the process through
    // qFatal, so a misspelt column in a test cannot pass as an unset cell.
    static int col(const JetWrite::Table &t, const QString &name)
    {
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].name == name)
                return i;
        qFatal("no column %s", qPrintable(name));
    }
    static QVariantList row(const JetWrite::Table &t, const QMap<QString, QVariant> &values)
    {
        // Starts with one invalid QVariant per column, so a column the caller does not name stays
        // unset.
        QVariantList r(t.columns.size());
        for (auto it = values.begin(); it != values.end(); ++it)
            r[col(t, it.key())] = it.value();
        return r;
    }
    // A patient with every text filled unless given; DType "1".
    void addPatient(const QString &id, QMap<QString, QVariant> values = {})
    {
        const QMap<QString, QVariant> defaults{{"PatientID", id},     {"PatientKana", "ｶﾅ" + id}, {"DType", "1"},
                                               {"Seibetu", "M"},      {"Address1", "東京都"},     {"Address2", "1-2"}};
        // A key that is present counts as given even when its value is null, so passing a null
        // DType keeps it null. Columns outside these defaults, such as Birthday and Memo, stay
        // unset unless given.
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            if (!values.contains(it.key()))
                values[it.key()] = it.value();
        patient.rows.append(row(patient, values));
    }
    void addDay(const QString &id, const QString &day, QMap<QString, QVariant> values = {})
    {
        // Set after the caller's values, so the id and day arguments win over entries of the same
        // name in the map.
        values["PatientID"] = id;
        values["rDate"] = day;
        prdata.rows.append(row(prdata, values));
    }
    void addReading(const QString &id, const QString &day, const QVariant &time, const QVariant &value,
                    const QVariant &marker = QVariant(), const QVariant &afterMeal = 0)
    {
        grdata.rows.append(row(grdata, {{"PatientID", id}, {"rDate", day}, {"rTime", time}, {"Marker", marker},
                                        {"SyokugoFlg", afterMeal}, {"Meas", value}}));
    }

    static QString run(const QString &program, const QStringList &args, int *code)
    {
        QProcess p;
        p.start(program, args);
        // Waits without a time limit. QProcess keeps buffering the output meanwhile, so a long
        // export does not block on a full pipe.
        p.waitForFinished(-1);
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Writes the file and has mdb-tables, mdb-schema and mdb-export read it back; false (with
    // the reason logged) when any of them refuses it.
    bool write(const QString &path) const
    {
        QList<JetWrite::Table> tables;
        if (withPatient)
            tables << patient;
        if (withPrdata)
            tables << prdata;
        if (withGrdata)
            tables << grdata;
        QString error;
        if (!JetWrite::F_Jet4File_Write(path, tables, &error)) {
            qWarning() << "writer:" << error;
            return false;
        }
        int code = 0;
        const QStringList listed = run("mdb-tables", {"-1", path}, &code).split('\n', Qt::SkipEmptyParts);
        QStringList names;
        for (const JetWrite::Table &t : tables)
            names << t.name;
        // The lists are compared in order, so the tables must be listed exactly as written:
        // patient, PRDATA, GRDATA, less those switched off.
        if (code != 0 || listed != names) {
            qWarning() << "mdb-tables:" << code << listed;
            return false;
        }
        const QString schema = run("mdb-schema", {path}, &code);
        for (const JetWrite::Table &t : tables)
            if (code != 0 || !schema.contains("CREATE TABLE [" + t.name + "]")) {
                qWarning() << "mdb-schema:" << code << schema;
                return false;
            }
        for (const JetWrite::Table &t : tables) {
            const QStringList lines = run("mdb-export", {path, t.name}, &code).split('\n', Qt::SkipEmptyParts);
            // The export has a header line and one line per row, so 2 rows must give 3 lines. A
            // line break inside a cell would add a line and fail this check.
            if (code != 0 || lines.size() != t.rows.size() + 1) {
                qWarning() << "mdb-export:" << t.name << code << lines.size();
                return false;
            }
        }
        return true;
    }
};
