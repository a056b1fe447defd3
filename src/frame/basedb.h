#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// Creates the base database that a new installation starts with: every table of the current
// schema, the clinic settings row, the new-patient zone template and the four sample patients
// with four weeks of day rows and readings. Refuses to overwrite an existing file. On failure
// nothing is left at `path` and `error` tells why.
bool F_BaseDb_Create(const QString &path, QString *error = nullptr);

// Creates a database with the base tables only (no rows), for tools and tests.
bool F_BaseDbSchema_Create(const QString &path, QString *error = nullptr);

// The SQL statements of a resource file under :/db/ (comments dropped, split at the ";" that
// ends a line).
QStringList F_BaseDbSql_Get(const QString &name);

// The IDs of the shipped sample patients whose values are in mmol/L (tenths), or in mg/dL.
QStringList F_SamplePatientIds_Get(bool mmol);

// The last day of the sample data (the first is 27 days earlier).
QDate F_SampleLastDay_Get();
