#pragma once
// Connects the meter link to the services that take a finished exchange further: the hand-off of
// a download, the identification of the meter's patient, the first contact of a meter without a
// serial number.
void S_LinkSeams_Install();
