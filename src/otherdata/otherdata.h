#pragma once
// The other-data window: one tab per item of the patient it was opened for, each with the item's
// settings, the grid of its values over a period, the count, the graph, and the buttons to show a
// period, add, delete and save values, save the settings, initialise and print the item. Unsaved
// changes make the item's save buttons blink and are asked about at closing.
#include "otherdata/otherstore.h"
#include "otherdata/seriesgraph.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class T_DateInput;
class T_DrawGraph;
class T_Grid;

// Colours of the window, &HBBGGRR.
enum : unsigned {
    OtherButton = 0xFFC0C0,    // a button's normal background
    OtherChanged = 0x8080FF,   // a save button's change mark
    OtherEdited = 0xC0FFC0,    // a date cell the user edited
    OtherSaturday = 0xF9E1B0,
    OtherSunday = 0xA0A0FF,
    OtherWeekday = 0xC0FFFF,   // other date cells and every remark cell
};

// The check of an edited cell of the value grid (column 0 date, 1 value, 2 remark): false refuses
// the text; `future` tells that a date after today was the reason (its message then leads the
// refusal's). Accepted texts come back in `out` as the cell takes them.
bool F_OtherCell_Check(int col, const QString &typed, QString &out, bool *future = nullptr);
// The settings checks in their order; the empty text when they pass, else the message, with the
// box to focus (0 name, 1 unit, 2 minimum, 3 maximum).
QString F_OtherSettings_Check(const T_OtherSettings &s, int &box);
// The initialise question for item `index` (0 to 9) named `name`.
QString F_OtherInitialize_Question(int index, const QString &name);

class Frm_OtherData : public QWidget {
    Q_OBJECT
public:
    Frm_OtherData();
    ~Frm_OtherData() override;

    template <class T> using Tabs = std::array<T *, kOtherItems>;

    QLabel *Lbl_Patient01, *Lbl_PatientID, *Lbl_Patient02, *Lbl_PatientNM;
    QLineEdit *Txt_PatientNM;
    QPushButton *Cmd_Close;
    QTabWidget *SSTab_OtherData;
    Tabs<T_Grid> VsFGrid01{};
    Tabs<QLabel> Lbl_Period{}, Lbl_Kikan{}, Lbl_Nnn1{}, Lbl_Nnn2{};
    Tabs<T_DateInput> ImDate_SDate{}, ImDate_EDate{};
    Tabs<QPushButton> Cmd_Requery{}, Cmd_DataAdd{}, Cmd_DataDel{}, Cmd_Save{}, Cmd_Initialize{}, Cmd_Print{},
        Cmd_InfoSave{};
    Tabs<T_DrawGraph> DrawGraph_Jikei{};
    Tabs<QGroupBox> Frame_OtherCfg{};
    Tabs<QLabel> Lbl_OtherName{}, Lbl_OtherScale{}, Lbl_OtherMax{}, Lbl_OtherMin{};
    Tabs<QLineEdit> Txt_OtherName{}, Txt_OtherScale{}, Txt_Other_Y_Max{}, Txt_Other_Y_Min{};
    Tabs<QCheckBox> Chk_AveLine{}, Chk_TrdLine{};
    QTimer *Timer1, *Timer2;

    // Fills every tab for the current patient. False when a read failed (its one box shown): the
    // window must not be shown then, as its tabs do not hold what the file does.
    bool Form_Load();
    // Whether the load that made the window read everything it shows.
    bool F_Opened() const { return m_opened; }
    void Cmd_Close_Click();
    void Cmd_Requery_Click(int index);
    void Cmd_DataAdd_Click(int index);
    void Cmd_DataDel_Click(int index);
    void Cmd_Save_Click(int index);
    void Cmd_InfoSave_Click(int index);
    void Cmd_Initialize_Click(int index);
    // True when a printout went out.
    bool Cmd_Print_Click(int index);
    void Timer1_Timer();
    void Timer2_Timer();
    void DrawGraph_Jikei_DblClick(int index);
    void DrawGraph_Jikei_MouseMove(int index, double x, double y);

    // Empties the tab of an item that was deleted.
    void S_OtherInfo_Initialize_Disp(int index);

    const T_OtherInfo &F_Item_Get(int index) const { return m_typOtherInfo[index]; }
    const T_SeriesDrawn &F_Drawn_Get(int index) const { return m_drawn[index]; }
    bool F_DataChange_Get(int index) const { return m_blnDataChange[index]; }
    bool F_InfoChange_Get(int index) const { return m_blnInfoChange[index]; }
    unsigned F_SaveColor_Get(int index) const { return m_saveColor[index]; }
    unsigned F_InfoSaveColor_Get(int index) const { return m_infoColor[index]; }
    QString F_PatientId_Get() const { return m_patientId; }
    QString m_strSDate[kOtherItems], m_strEDate[kOtherItems]; // period last shown, "yyyymmdd"

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void S_Tab_Build(int i);
    void S_OtherDataText_Set();
    void S_OtherGrid_Init(int i);
    void S_OtherInfo_Disp(int i);
    void S_OtherData_Disp(int i);
    // False when the read failed (its box shown; the tab then holds no values).
    bool S_OtherData_Read(int i, const QString &from, const QString &to);
    void S_OtherGraph_Draw(int i);
    bool S_OtherData_Print(int i);
    void S_DataChange_Set(int i);
    void S_SaveColor_Set(int i, unsigned c);
    void S_InfoColor_Set(int i, unsigned c);
    void S_GridEvents_Set(int i);

    QString m_patientId, m_patientNm; // the patient the window was opened for
    T_OtherInfo m_typOtherInfo[kOtherItems];
    // The stored rows the grid was filled from: a save replaces exactly these, so a row the grid
    // never showed (passed over by the read, or added by another PC meanwhile) is never removed.
    QVector<T_OtherValue> m_shown[kOtherItems];
    bool m_opened = false;
    bool m_blnDataChange[kOtherItems] = {};
    bool m_blnInfoChange[kOtherItems] = {};
    unsigned m_saveColor[kOtherItems], m_infoColor[kOtherItems];
    QVector<T_SeriesPoint> m_points[kOtherItems];
    T_SeriesDrawn m_drawn[kOtherItems];
};
