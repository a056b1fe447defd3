#pragma once
// The by-time-of-day graph of the single meter readings: every reading of the period on a 24-hour
// axis by its time written hhnn, the readings of one day joined, the clicked day as a thick line,
// the period's mean and the patient's limits. Every drawing writes each reading's position into
// its record for the canvas's hit tests.
class T_DrawCanvas;

void S_HinkaiJikanGraph_Draw(T_DrawCanvas &canvas, double divisions, double step);
void S_HinkaiJikanLegend_Draw(T_DrawCanvas &canvas);
void S_HinkaiJikanTimeAxis_Draw(T_DrawCanvas &canvas);
void S_HinkaiJikanGluAxis_Draw(T_DrawCanvas &canvas);
void S_HinkaiJikanPlot_Draw(T_DrawCanvas &canvas);
