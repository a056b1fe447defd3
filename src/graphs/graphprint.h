#pragma once
// The one way from the analysis windows to the report pages. The reports fill the page printer;
// until they do, nothing is printed and the print buttons say so through their result.
#include <QString>
#include <functional>

class QWidget;

// The comparison windows print one page each: the time series and the by-time-of-day comparison.
enum class T_GraphPage { SmbgAll, SmbgJikei, SmbgJikan, HinkaiAll, HinkaiJikei, HinkaiJikan, CompareJikei, CompareJikan };

// Prints (or previews) `page` from the window as it stands on the screen; true when a page went out
// or a preview opened, which then gives the windows back their enabled state when it closes.
std::function<bool(T_GraphPage page, QWidget *window)> &G_GraphPagePrinter();

// The print buttons of the analysis windows, through the print protocol (reports/printpage.h)
// under the window's caller name. Returns whether a page went out or stands on the preview.
bool F_GraphPage_Print(T_GraphPage page, QWidget *window, const QString &callerForm);
