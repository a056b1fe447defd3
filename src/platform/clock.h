#pragma once
#include <QDate>
#include <QDateTime>

// Every "now" and "today" of the program comes from here, so that tests can fix the time.
QDateTime F_Now();
QDate F_Today();
void Clock_Set(const QDateTime &fixed);
void Clock_Reset();
