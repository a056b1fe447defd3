#pragma once
// The comparison windows' printed pages: one landscape page with the header (title, patient,
// creation date), both canvases' drawings as pictures (current period above, previous below) and a
// statistics block beside each. The time series scales its pictures to 113 % of the upper canvas,
// the by-time-of-day page to 110 % and adds the row of time-zone definitions at its foot.
#include "graphs/graphprint.h"

class QWidget;
class Frm_SmbgGraphGluJK1;
class Frm_SmbgGraphGluJB1;

// The page routines (between S_PrintPage_Setup and S_PrintPage_End of the print protocol). They
// read the window as it stands; errors are thrown to the protocol, which reports them.
bool S_JikeiComparePage_Print(const Frm_SmbgGraphGluJK1 &window);
bool S_JikanComparePage_Print(const Frm_SmbgGraphGluJB1 &window);

// The page of a comparison window: CompareJikei from the time-series window, CompareJikan from the
// by-time-of-day window. False for any other page or window.
bool F_ComparePage_Print(T_GraphPage page, QWidget *window);

// The slot note of the time-series page's title: empty when every slot is ticked, else the ticked
// slots' captions in brackets, joined by "・" in Japanese and by " / " otherwise.
QString F_CompareSlotNote_Get(const Frm_SmbgGraphGluJK1 &window);
