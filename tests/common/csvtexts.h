/*
 * Overwrites the shared QString variables behind the CSV headers with fixed English words, so code
 * that reads them afterwards sees known texts. Nothing puts the earlier values back, and a later
 * write to the same variables replaces these, so call it after anything else that fills them.
 */
#pragma once
#include "uitexts/uitexts_gen.h"

#include <QString>
#include <utility>

// The texts an English text database gives the CSV headers.
inline void S_EnglishCsvTexts_Set()
{
    // Holds addresses, not copies, so the loop can assign to the variables themselves. Names are
    // case-sensitive: the "Meal" entry is spelt Col1 where its neighbours have COL1.
    const std::pair<QString *, const char *> texts[] = {
        {&L_F_DATA_RECEIVE_2_GRID_05, "Mark"},          {&L_F_DATA_RECEIVE_2_GRID_01, "Date"},
        {&L_C_COMMON_Glucose_1, "Glucose"},             {&L_C_COMMON_Bef_Bfast_2, "Before Breakfast"},
        {&L_C_COMMON_Aft_Bfast_2, "After Breakfast"},   {&L_C_COMMON_Bef_Lunch_2, "Before Lunch"},
        {&L_C_COMMON_Aft_Lunch_2, "After Lunch"},       {&L_C_COMMON_Bef_Dinner_2, "Before Dinner"},
        {&L_C_COMMON_Aft_Dinner_2, "After Dinner"},     {&L_F_SMBG_DATA_DISP_D_COL1_07_1, "Bedtime"},
        {&L_F_SMBG_DATA_DISP_D_COL1_08_1, "Night"},     {&L_F_SMBG_DATA_DISP_D_MESSAGE_07, "Time"},
        {&L_F_SMBG_DATA_DISP_D_COL1_09_1, "Insulin"},   {&L_F_SMBG_DATA_DISP_D_COL1_02_1, "Breakfast"},
        {&L_F_SMBG_DATA_DISP_D_COL1_03_1, "Lunch"},     {&L_F_SMBG_DATA_DISP_D_COL1_04_1, "Dinner"},
        {&L_F_SMBG_DATA_DISP_D_Col1_10_1, "Meal"},      {&L_C_COMMON_ETC_RYOU_1, "Amount"},
        {&L_F_SMBG_DATA_DISP_D_COL1_11_1, "Exercise"},  {&L_F_SMBG_DATA_DISP_D_COL1_12_1, "Weight"},
        {&L_F_SMBG_DATA_DISP_D_COL1_14_1, "Comment"},   {&L_F_HINKAI_DATA_DISP_COL_1_03, "HYPO"},
        {&L_F_HINKAI_DATA_DISP_COL_1_04, "Before Meal"}, {&L_F_HINKAI_DATA_DISP_COL_1_05, "After Meal Mark"},
        {&L_F_HINKAI_DATA_DISP_COL_1_06, "Elapsed"},    {&L_F_HINKAI_DATA_DISP_COL_1_07, "Meal Amount"},
        {&L_F_HINKAI_DATA_DISP_COL_1_08, "After Exercise"},
    };
    // fromLatin1 turns each byte into one character, so a UTF-8 "é" (two bytes) would come out as
    // two characters; plain ASCII is unaffected.
    for (const auto &t : texts)
        *t.first = QString::fromLatin1(t.second);
}

