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

// The window that started the print, compared by the print preview when it closes.
extern QString G_PrintCallerForm;

// The print buttons of the analysis windows: no printer chosen gives the exclamation box and
// nothing else; otherwise the hourglass, `disabled` disabled, the caller named, and the page
// printer called. When nothing was printed (no page printer, or it failed) the windows are
// enabled again here, since no preview will do it. Returns whether a page went out.
bool F_GraphPage_Print(T_GraphPage page, QWidget *window, const QString &callerForm,
                       const std::function<void(bool enabled)> &disabled);
