#pragma once
// The first-start unit choice: a modal window that saves the glucose unit or ends the program.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

class Frm_UnitSetting : public QDialog {
    Q_OBJECT
public:
    Frm_UnitSetting();

    QFrame *Frame_Unit;
    QLabel *Lbl_Unit;
    QLineEdit *Txt_Unit; // Polish only
    QFrame *Frame8;
    std::array<QRadioButton *, 2> Opt_Unit{}; // 0 mmol/L, 1 mg/dL
    QPushButton *Cmd_Save;

    void Cmd_Save_Click();
    // True once the user chose to end the program instead of saving.
    bool F_EndRequested_Get() const { return m_blnEnd; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void S_FormText_Apply();
    bool m_blnSaved = false;
    bool m_blnEnd = false;
};

// The marker file whose presence means that the unit question has been answered.
QString F_UnitMarker_Path();

// Shows the window modally. It returns once the unit is saved (the marker file is written only
// then, so that a start that ends without a stored choice asks again); it ends the program
// (ProgramEnd) when the user closes the window and confirms the end.
void S_UnitSetting_Show();

// Stores the unit ("0" mmol/L, "1" mg/dL) with that unit's default limits, and on success
// deletes the sample patients of the other unit and writes the marker file. False when the
// settings could not be saved (the error has been shown); nothing else is done then.
bool F_UnitChoice_Save(const QString &unitFlag);

// The first start of a language that works in mg/dL without asking (Japanese): stores the unit
// (and no other setting), deletes the mmol/L sample patients, whose tenths would otherwise
// show as mg/dL, and writes the marker. False when the settings could not be saved (the error
// has been shown); nothing else is done then, and the next start tries again.
bool F_UnitFixed_Apply();

// The unit at a start of a language that asks for it: on the first start (no marker) the unit
// window, or, when the database already holds patients other than the shipped samples, only the
// marker: the clinic's stored unit holds. A failed check changes nothing.
void S_UnitStartChoice_Run();

// The unit at a start of a language that works in mg/dL without asking (Japanese). A database
// whose stored unit is mmol/L is refused, with a box that says so (false: the program must end):
// at the first start when it is in use, at every later start whatever it holds. Otherwise the first start applies the fixed unit to a database holding
// only the shipped samples (F_UnitFixed_Apply) and only writes the marker on one in use.
bool F_UnitStartFixed_Run();
