#pragma once
// The report pages of the two analysis windows (the day table's values and the meter readings),
// and the one page printer of every graph window: it takes the page and the window that asks and
// hands them to the page routine of that kind.
#include "graphs/graphprint.h"

#include <QString>

class QWidget;
class T_AnalysisForm;

// Installs the page printer of the graph windows.
void S_GraphPages_Register();

// The page printer: true when the page went out or stands on the preview. Throws when the window
// is not the kind the page reads.
bool F_GraphPage_Dispatch(T_GraphPage page, QWidget *window);

// The pages of the analysis windows: overall (portrait), time series and by time of day
// (landscape), copied from the window as it stands.
bool F_AnalysisPage_Print(T_GraphPage page, const T_AnalysisForm &window);

// The pages of the comparison windows.
bool F_ComparePage_Print(T_GraphPage page, QWidget *window);
