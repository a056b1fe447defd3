#include "exchange/dialup.h"
#include "frame/globals.h"

void S_DialUp_Disconnect()
{
    if (G_Language != QLatin1String("Japanese"))
        return;
    if (G_DialUpFlg) {
        G_NetConnectFlg = false;
        G_DialUpFlg = false;
    }
}
