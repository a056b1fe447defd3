/*
 * Gives the system time, or the fixed time while a valid one is set.
 */
#include "platform/clock.h"

static QDateTime g_fixed;

QDateTime F_Now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate F_Today() { return F_Now().date(); }
void Clock_Set(const QDateTime &fixed) { g_fixed = fixed; }
void Clock_Reset() { g_fixed = QDateTime(); }
