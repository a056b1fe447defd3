#pragma once
// A shipped database with one patient of known limits, a Japanese installation on a Japanese
// locale, this PC named, and helpers to store day rows the way receptions and CSV inputs do.
#include "common/recordsfixture.h"
#include "frame/globals.h"
#include "frame/locale_format.h"
#include "platform/clock.h"
#include "reception/measstore.h"
#include "records/carriers.h"
#include "records/config.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "settings/master.h"

#include <QDate>
#include <QLocale>
#include <optional>

struct DayTableDb : RecordsDb {
    static inline const QString kPatient = QStringLiteral("P0001");

    bool open()
    {
        if (!RecordsDb::open(true))
            return false;
        S_UserLocale_Set(QLocale(QLocale::Japanese, QLocale::Japan));
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
        G_TERM_ID = QStringLiteral("PC-01");
        G_SMBG_GRID_MODE = QStringLiteral("0");
        G_KAISEKI_KIKAN = QStringLiteral("1");
        G_AutoPrintFlg = false;
        G_CmdLinePatientFlg = false;
        G_AutoDispPatientId.clear();
        if (!patient(kPatient, QStringLiteral("山田太郎")))
            return false;
        S_CurrentPatient_Load(kPatient);
        G_GluHighLimit = {180, 200};
        G_GluLowLimit = {70, 60};
        return true;
    }
    void close()
    {
        S_UserLocale_Set(QLocale::system());
        Clock_Reset();
        RecordsDb::close();
    }

    // One day row: slot values (nullopt: none), and the other columns as texts.
    static void day(const QDate &d, const std::array<std::optional<int>, 8> &glu, const QStringList &insulin = {},
                    const QString &weight = {}, const QString &memo = {}, const QString &comment = {},
                    const QStringList &meals = {}, const QString &exercise = {})
    {
        T_DayRow row;
        row.PatientId = kPatient;
        row.MeasDay = d.toString("yyyyMMdd");
        for (int k = 0; k < 8; ++k)
            if (glu[k])
                row.Glucose[k] = QString::number(*glu[k]);
        for (int k = 0; k < 4; ++k)
            row.Insulin[k] = insulin.value(k);
        row.Meal01_1 = meals.value(0);
        row.Meal02_1 = meals.value(1);
        row.Meal03_1 = meals.value(2);
        row.Exercise1 = exercise;
        row.Weight = weight;
        row.Memo01 = memo;
        row.Comment01 = comment;
        S_DayRow_Save(row);
    }
};
