#pragma once
// Where the meter link reaches windows and services of other subsystems (the meter set-up and
// memory-clear windows, the received-data review, the patient identification). The top of the
// program fills the hand-off and identification entries (app/linkseams.h), the windows their own;
// an empty entry does nothing, except the hand-off of a finished download, which then keeps a
// copy of the last download's readings (MeterHandOff) and empties the arrays.
#include <QString>
#include <QStringList>
#include <functional>

struct MeterLinkHooks {
    std::function<void()> closeMeterWindows;        // MeterSetup and DataClearF closed when open
    std::function<void()> settingsReadEnd;          // MeterSetup laid out from the settings read
    std::function<void()> settingsReadEndIndexed;   // MeterSetup rows after an indexed read turned into a settings read
    std::function<void(int ms)> meterSetupTimerStart; // MeterSetup.Timer1 shows what arrived
    std::function<void()> recvDataDisp;             // S_RecvData_Disp
    std::function<bool(const QString &serial, const QString &product)> patientIdBySerial; // F_PatientID_GetBySerial
    std::function<void()> unknownMeterProc;         // S_UnknownMeter_Proc
    std::function<void()> dataReceive2Close;        // DataReceive2 unloaded (it may ask and stay)
    std::function<void()> dataReceive2Show;         // DataReceive2 shown modeless
    // Before a reception's header is answered: true when no review stays and every window that a
    // reception closes has gone; false refuses the download.
    std::function<bool()> receptionPrepare;
    std::function<void()> meterSetupReceive;        // MeterSetup.Cmd_Receive_Click after a write
    std::function<void(bool)> mainteMenuVisible;    // the maintenance menu shown or hidden
};
MeterLinkHooks &G_MeterLinkHooks();

// What the default hand-off keeps of a finished download: the last one only, until a review
// takes downloads over.
struct MeterHandOff {
    QString model, serialNo, productCode;
    int storedCount = 0;
    QStringList value, unit, mark, dateTime, beforeMeal, afterMeal, hypo, mealElapsed, mealAmount,
        afterExercise;
};
QList<MeterHandOff> &G_MeterHandOffs();
// The received readings from index 0 up to the first empty value (at most 999).
MeterHandOff F_MeterHandOff_Take();

// A line in the communication window about the last download (readings it did not store); it
// stands until the next exchange starts. The window, when loaded, is shown with it.
void S_CommReport_Show(const QString &text);
// Closes the reception notice when it stands (its Endcode set to -1 first, so that it may unload).
void S_ReceptionNotice_Close();
// Empties the received-record arrays, indices 0 to 998 (texts to empty, numbers to 0).
void S_RcvArrays_Reset();
