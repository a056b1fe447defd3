/*
 * Defines the variables through which the link, the set-up window and the hand-off exchange
 * requests, settings and readings; numbers start at zero and texts empty.
 */
#include "meterlink/linkglobals.h"

// With the request at 0, a meter that calls before a window has asked for something else starts a
// download.
short G_MeterRequest = 0;
short G_MeterExchangeState = 0;
short G_MeterStoredCount = 0;

QString G_MeterModel;
QString G_MeterSerialField;
QString G_MeterSerialNo;
QString G_MeterProductCode;
QString G_MeterSoftVersion;
QString G_MeterRomVersion;
QString G_MeterHeaderTime;

short G_MeterBuzzerAnd24h[2] = {0, 0};
short G_MeterUnitMmol = 0;
short G_MeterAverageOn = 0;
short G_MeterEventInput = 0;
short G_MeterDateFormatDM = 0;
short G_MeterCalibration = 0;
QString G_MeterDate;
QString G_MeterTime;
short G_MeterBuzzerLevel = 0;
short G_MeterAverageKind = 0;
short G_MeterHypoOn = 0;
short G_MeterAlarmOn1 = 0, G_MeterAlarmOn2 = 0, G_MeterAlarmOn3 = 0, G_MeterAlarmOn4 = 0;
short G_MeterMealTimerOn = 0;
short G_MeterMealAmountOn = 0;
short G_MeterGFlags[2] = {0, 0};
short G_MeterHypoValue = 0;
int G_MeterMealTimerSec = 0;
QString G_MeterAlarmHour1, G_MeterAlarmHour2, G_MeterAlarmHour3, G_MeterAlarmHour4;
QString G_MeterAlarmMinute1, G_MeterAlarmMinute2, G_MeterAlarmMinute3, G_MeterAlarmMinute4;

// The arrays are one longer than kRcvUsable: the reset and the hand-off copy stop at index 998 and
// leave 999 alone.
short G_RcvNo[kRcvSize] = {};
QString G_RcvValue[kRcvSize];
QString G_RcvUnit[kRcvSize];
QString G_RcvMark[kRcvSize];
QString G_RcvDateTime[kRcvSize];
QString G_RcvBeforeMeal[kRcvSize];
QString G_RcvAfterMeal[kRcvSize];
QString G_RcvHypo[kRcvSize];
QString G_RcvMealElapsed[kRcvSize];
QString G_RcvMealAmount[kRcvSize];
QString G_RcvAfterExercise[kRcvSize];

double m_dblReTime = 0.0;
