/*
 * Keeps the callbacks and kept downloads that the link shares with other subsystems, and copies or
 * empties the received readings. The arrays are global, so F_MeterHandOff_Take must run before
 * S_RcvArrays_Reset, or the copy holds no readings.
 */
#include "meterlink/linkhooks.h"

#include "meterlink/linkglobals.h"
#include "meterlink/notices.h"

MeterLinkHooks &G_MeterLinkHooks()
{
    // Built on the first call, so an entry can be filled during start-up whatever the order of
    // static initialisation.
    static MeterLinkHooks h;
    return h;
}

QList<MeterHandOff> &G_MeterHandOffs()
{
    static QList<MeterHandOff> list;
    return list;
}

MeterHandOff F_MeterHandOff_Take()
{
    MeterHandOff h;
    h.model = G_MeterModel;
    h.serialNo = G_MeterSerialNo;
    h.productCode = G_MeterProductCode;
    h.storedCount = G_MeterStoredCount;
    // A gap ends the copy: with values at 0, 1 and 3, only the first two readings are taken.
    for (int i = 0; i < kRcvUsable && !G_RcvValue[i].isEmpty(); ++i) {
        h.value << G_RcvValue[i];
        h.unit << G_RcvUnit[i];
        h.mark << G_RcvMark[i];
        h.dateTime << G_RcvDateTime[i];
        h.beforeMeal << G_RcvBeforeMeal[i];
        h.afterMeal << G_RcvAfterMeal[i];
        h.hypo << G_RcvHypo[i];
        h.mealElapsed << G_RcvMealElapsed[i];
        h.mealAmount << G_RcvMealAmount[i];
        h.afterExercise << G_RcvAfterExercise[i];
    }
    return h;
}

void S_ReceptionNotice_Close() { DataReceive_Msgbox::CloseIfOpen(); }

void S_RcvArrays_Reset()
{
    for (int i = 0; i < kRcvUsable; ++i) {
        G_RcvNo[i] = 0;
        G_RcvValue[i].clear();
        G_RcvUnit[i].clear();
        G_RcvMark[i].clear();
        G_RcvDateTime[i].clear();
        G_RcvBeforeMeal[i].clear();
        G_RcvAfterMeal[i].clear();
        G_RcvHypo[i].clear();
        G_RcvMealElapsed[i].clear();
        G_RcvMealAmount[i].clear();
        G_RcvAfterExercise[i].clear();
    }
}
