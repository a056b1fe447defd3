#pragma once
// A page routine that puts an empty landscape page on the preview (or prints it), as the report
// pages do, for tests of the print buttons.
#include "reports/printpage.h"
#include "reports/reportdoc.h"

inline bool previewEmptyPage()
{
    S_PrintPage_Setup(0);
    F_PrintDoc().StartDoc();
    F_PrintDoc().EndDoc();
    return S_PrintPage_End();
}
