#pragma once
// Hangs up a dial-up connection that the system made (only the Japanese layout dials up).
void S_DialUp_Disconnect();
