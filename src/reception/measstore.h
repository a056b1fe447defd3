#pragma once
// The measurement store: every reading and every day row of a patient goes into DATA_MEAS and
// DATA_HINKAI through these procedures. They take plain texts and bind every value. A failure shows
// the critical error box and ends that procedure only; a value that is not a number where one is
// needed is refused before anything of it is written. None of them opens a transaction: inside a
// caller's transaction their statements stand or fall with it.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// The day-table slot 1 to 8 of a reading of zone 1 to 5: zones 1 to 3 give the before-meal slot
// when `afterMeal` is empty and the after-meal slot otherwise, zone 4 slot 7, zone 5 slot 8.
// 0 for a zone outside 1 to 5.
short F_ZoneSlot_Get(short zone, const QString &afterMeal);

// The day a reading of `measDate` at `hhmm` is filed under when the user put it into `zone`: a
// late zone (3 or more) before noon closes the day before, anything else stays on its own day.
QDate F_UserZoneDay_Get(const QDate &measDate, short zone, int hhmm);

// The mark code "0" to "9" of a mark code or label, or "!" followed by a text that names no mark.
// The codes "5" and "8" (adopted and rejected by the software) are known to the slot store only.
QString F_MarkCode_Get(const QString &mark, bool slotStore);

// Puts a reading into its slot of the patient's day row (storage day in the display date format,
// time "hh:nn", zone "1" to "5", glucose a whole number in the stored unit). Only marks "0" and
// "6" fill a slot. With G_SMBG_UP_TYPE "1" the slot keeps its lowest value; otherwise its latest
// reading: a reading goes into a slot filled from the meter only when it was taken later than the
// one the slot holds (date and time: in the slots from supper on, a time before noon is of the
// next day), whatever order downloads are saved in. A slot that holds a value typed by hand takes
// the reading under either rule as before. `mark` comes back as its code. False after a failure
// (shown).
bool S_SlotReading_Save(const QString &patientId, const QString &storageDay, const QString &time,
                        const QString &zone, const QString &afterMeal, const QString &glucose, QString &mark,
                        const QString &mealAmount);

// Makes the meter-filled slots of each of the patient's `days` ("yyyymmdd") hold what the readings
// stored in DATA_HINKAI for that day give (SAVE_DAY, SAVE_TZ; marks "0" and "6") under the rule of
// S_SlotReading_Save, as the file holds them now; a reading that brings a meal amount writes it as
// that store does. A slot typed by hand stays. A day whose slots hold that already is not written.
// False after a failure (shown).
bool S_DaySlots_Rebuild(const QString &patientId, const QStringList &days);

// Records a reading in DATA_HINKAI with the day-table cell it belongs to, once: the same value at
// the same day and time adds nothing, another value gets the next sequence number. A meal-time
// label with no value is stored as -1; a value above 999 is not stored. An empty zone is worked
// out from the time. With `storedMark` the mark is a code as DATA_HINKAI holds it (a file that
// the system wrote brings it back): "5", "8" and "!" followed by a text stay as they are. False
// after a failure (shown).
bool S_Reading_Save(const QString &patientId, const QString &measDay, const QString &time,
                    const QString &afterMeal, const QString &mark, const QString &glucose, const QString &hypo,
                    const QString &beforeMeal, const QString &elapsed, const QString &mealAmount,
                    const QString &afterExercise, const QString &zone, bool storedMark = false);

// One day of a patient's day table as a day row of the glucose CSV file brings it.
struct T_DayRow {
    QString PatientId;
    QString MeasDay;                  // "yyyymmdd"
    std::array<QString, 8> Glucose;   // whole numbers in the stored unit, or blank
    std::array<QString, 8> GluTime;   // "hhnn", or blank
    std::array<QString, 4> Insulin;
    QString Meal01_1, Meal01_2, Meal02_1, Meal02_2, Meal03_1, Meal03_2;
    QString Exercise1, Exercise2;
    QString Weight;                   // decimal number with the locale's separator or ".", or blank
    QString Memo01, Comment01, CommentKakunin;
};

// Creates the patient's day row, or merges the row's non-blank fields into the stored one (a blank
// field never empties a stored value). False after a failure (shown).
bool S_DayRow_Save(const T_DayRow &row);
// The same with the thirty-four texts in column order.
bool S_DayRow_Save(const QString &patientId, const QString &measDay, const std::array<QString, 8> &glucose,
                   const std::array<QString, 8> &gluTime, const std::array<QString, 4> &insulin,
                   const QString &meal01_1, const QString &meal01_2, const QString &meal02_1,
                   const QString &meal02_2, const QString &meal03_1, const QString &meal03_2,
                   const QString &exercise1, const QString &exercise2, const QString &weight,
                   const QString &memo01, const QString &comment01, const QString &commentKakunin);

// While one lives, the stores above read the rows they look up (a patient's day rows and readings)
// a month at a time and remember them together with what they write, instead of one look-up
// statement per reading: for a run of stores inside one transaction in which nothing else writes
// DATA_MEAS or DATA_HINKAI. What it remembered is dropped when it ends (the caller commits or
// rolls back after that).
class T_StoreBatch
{
public:
    T_StoreBatch();
    ~T_StoreBatch();
    T_StoreBatch(const T_StoreBatch &) = delete;
    T_StoreBatch &operator=(const T_StoreBatch &) = delete;
};
