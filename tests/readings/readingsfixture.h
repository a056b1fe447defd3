/*
 * Gives a readings test its database, patient and settings. open() prepares the database through
 * RecordsDb, then sets the application globals, so it must succeed before reading() inserts rows
 * for patient P1. dump() turns a table into text, letting a test prove that a failed operation
 * changed nothing.
 */
#pragma once
// A patient with the default zone times (06:00, 11:00, 16:00, 22:00, 01:00), mg/dL limits 70 and
// 180, and readings written straight into DATA_HINKAI.
#include "common/recordsfixture.h"
#include "frame/locale_format.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/patient.h"
#include "records/zones.h"

struct ReadingsDb : RecordsDb {
    bool open()
    {
        if (!RecordsDb::open() || !RecordsDb::patient("P1", "Hanako"))
            return false;
        S_UserLocale_Set(QLocale(QLocale::Japanese, QLocale::Japan));
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        G_PATIENT_ID = "P1";
        G_PATIENT_NM = "Hanako";
        // Runs before the assignments below, so the fixed test values win over anything this call
        // sets in the same globals.
        S_TimeZone_Read();
        G_TZ_TYPE = "0";
        G_SMBG_UP_TYPE = "0";
        G_MEALTIME_AFTER_1 = "1";
        G_MEALTIME_AFTER_2 = "4";
        G_ZoneAfterTime = {"07:00", "12:00", "17:00"};
        G_GluHighLimit = {180, 180};
        G_GluLowLimit = {70, 70};
        return true;
    }
    void close()
    {
        // Only the patient ID is reset here; the other globals keep their values until the next
        // open() assigns them again.
        G_PATIENT_ID.clear();
        RecordsDb::close();
    }
    struct Reading {
        QString day, time, seq;
        int glucose;
        QString mark = "0", saveDay = "", saveTz = "", meal = "", hypo = "", before = "", amount = "";
    };
    static bool reading(const Reading &r)
    {
        // An empty saveDay falls back to the measuring day: day 20240501 without saveDay stores
        // SAVE_DAY 20240501, while day 20240504 with saveDay 20240503 keeps both.
        return exec("INSERT INTO DATA_HINKAI (PATIENT_ID, MEAS_DAY, MEAS_TIME, SEQ, SAVE_DAY, SAVE_TZ, GLUCOSE, MARK, "
                    "MEAL, HYPO_FLG, BEFORE_MEAL, MEAL_ELAPSED_TIME, MEAL_AMOUNT, AFTER_EXERCISE) "
                    "VALUES ('P1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, '')",
                    {r.day, r.time, r.seq, r.saveDay.isEmpty() ? r.day : r.saveDay, r.saveTz, r.glucose, r.mark,
                     r.meal, r.hypo, r.before, r.amount});
    }
    // Every row of a table as one text, for before/after comparisons.
    static QString dump(const QString &table)
    {
        QSqlQuery q(G_Db);
        // Sorting by the first three columns keeps row order from causing a difference between two
        // dumps.
        q.exec("SELECT * FROM " + table + " ORDER BY 1, 2, 3");
        QStringList out;
        while (q.next()) {
            QStringList f;
            // NULL is written as <null>, so a change between NULL and an empty string still shows
            // up.
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
            out << f.join('|');
        }
        return out.join('\n');
    }
};
