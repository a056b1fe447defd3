#pragma once
// Program-wide state of the meter link: the requested operation, the exchange state, the
// connected meter's identity and settings, and the received-record arrays.
#include <QString>

// 0 receive readings, 1 write settings, 2 clear the meter's memory, 3 read settings.
extern short G_MeterRequest;
// 0 no exchange, 1 finished and its results are ready, 2 a reading download is running.
extern short G_MeterExchangeState;
extern short G_MeterStoredCount;

extern QString G_MeterModel;
extern QString G_MeterSerialField;
extern QString G_MeterSerialNo;
extern QString G_MeterProductCode;
extern QString G_MeterSoftVersion;
extern QString G_MeterRomVersion;
extern QString G_MeterHeaderTime;

// Meter settings, as read from the meter and written back to it.
extern short G_MeterBuzzerAnd24h[2]; // (0) buzzer on, (1) 24-hour clock
extern short G_MeterUnitMmol;
extern short G_MeterAverageOn;
extern short G_MeterEventInput;
extern short G_MeterDateFormatDM;
extern short G_MeterCalibration;     // 0 capillary, 1 arterial, 2 neonatal
extern QString G_MeterDate;          // yymmdd
extern QString G_MeterTime;          // hhmm
extern short G_MeterBuzzerLevel;
extern short G_MeterAverageKind;
extern short G_MeterHypoOn;
extern short G_MeterAlarmOn1, G_MeterAlarmOn2, G_MeterAlarmOn3, G_MeterAlarmOn4;
extern short G_MeterMealTimerOn;
extern short G_MeterMealAmountOn;
extern short G_MeterGFlags[2];
extern short G_MeterHypoValue;
extern int G_MeterMealTimerSec;
extern QString G_MeterAlarmHour1, G_MeterAlarmHour2, G_MeterAlarmHour3, G_MeterAlarmHour4;
extern QString G_MeterAlarmMinute1, G_MeterAlarmMinute2, G_MeterAlarmMinute3, G_MeterAlarmMinute4;

// Received-record arrays: element i of each describes the same reading. The display reads
// indices 0 to 998, so the link stores at most 999 readings.
constexpr int kRcvSize = 1000;
constexpr int kRcvUsable = 999;
extern short G_RcvNo[kRcvSize];
extern QString G_RcvValue[kRcvSize];
extern QString G_RcvUnit[kRcvSize];
extern QString G_RcvMark[kRcvSize];
extern QString G_RcvDateTime[kRcvSize];
extern QString G_RcvBeforeMeal[kRcvSize];
extern QString G_RcvAfterMeal[kRcvSize];
extern QString G_RcvHypo[kRcvSize];
extern QString G_RcvMealElapsed[kRcvSize];
extern QString G_RcvMealAmount[kRcvSize];
extern QString G_RcvAfterExercise[kRcvSize];

// Time of day (fraction of a day) at which a header was last accepted or dropped as a repeat,
// or an exchange last ended.
extern double m_dblReTime;
