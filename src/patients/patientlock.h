#pragma once
// Deletes this computer's patient locks (rows of INF_LOCK_PATIENT keyed by G_TERM_ID).
void S_PatientLock_Clear();
// True when a clinic name is registered; otherwise says so and returns false.
bool F_BasicInf_Check();
