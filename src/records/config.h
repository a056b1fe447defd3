#pragma once
// The current patient's settings (INF_CONFIG): reception rule, graph choices, after-meal window and
// start times, the two pairs of abnormal limits and the meal graph's view.
#include <QString>
#include <array>

extern QString G_SMBG_UP_TYPE;
extern QString G_GRAPH_TYPE_SMBG;
extern QString G_GRAPH_TYPE_HINKAI;
extern QString G_MEALTIME_AFTER_1;
extern QString G_MEALTIME_AFTER_2;
extern QString G_TZ_TYPE;
// Element 0: slots 1 to 6; element 1: slots 7 and 8. Stored unit.
extern std::array<short, 2> G_GluHighLimit;
extern std::array<short, 2> G_GluLowLimit;
extern QString G_GRAPH_SJ_BEFORE_H;
extern QString G_GRAPH_SJ_AFTER__H;
extern QString G_GRAPH_SJ_SYOKUJI;
extern std::array<QString, 3> G_ZoneAfterTime; // "hh:nn", breakfast, lunch, supper

// The key under which the patient editor keeps the settings of a new patient.
extern const QString G_NEW_PATIENT_KEY;

// Reads the row of G_PATIENT_ID (defaults when there is none), then resolves the limits: the
// patient's own pair, else the single limits of INF_PATIENT (G_NORMAL_MAX/MIN), else the clinic's.
// Runs after S_Patient_Read. The globals take their defaults before the row is read. False after a
// failed read (its box shown).
bool S_Config_Read();
// The globals as S_Config_Read leaves them for a patient without a row, without reading the file.
void S_ConfigDefaults_Set();
// Inserts or updates the row of G_PATIENT_ID with every global (empty globals as empty texts), in a
// transaction of the patient (nothing is written for a patient that another PC has deleted).
void S_Config_Save();
// The same write raising its failure to the caller.
void S_ConfigRow_Write();
// Stores one graph choice of the patient (G_GRAPH_TYPE_SMBG or G_GRAPH_TYPE_HINKAI) and nothing
// else: the analysis windows own only this column, and settings left unsaved in another window must
// not reach the database through them. A patient without a row gets one holding only this column
// (the others read back as their defaults). Errors show the error box.
enum class T_GraphTypeColumn { Smbg, Hinkai };
void S_ConfigGraphType_Save(T_GraphTypeColumn which);
// The same write raising its failure to the caller (inside the caller's transaction).
void S_ConfigGraphTypeRow_Write(T_GraphTypeColumn which);
