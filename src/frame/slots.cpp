#include "frame/slots.h"

void S_SlotTable_Init() {}
