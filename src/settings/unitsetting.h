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

// A database whose unit was never stored, holding the shipped samples alone: stores mg/dL (and no
// other setting), deletes the mmol/L sample patients, whose tenths would otherwise show as mg/dL,
// and writes the marker. False when the settings could not be saved (the error has been shown);
// nothing else is done then.
bool F_UnitFixed_Apply();

enum class T_UnitArrival {
    Go,      // this PC works on the database in the unit it now holds
    Refused, // the database is not for this PC (its box has been shown); nothing was written
    Failed,  // a read or write failed (its error shown); nothing more was done
};

// What the unit rule does with the database once it has been read.
enum class T_UnitStep {
    Keep,       // a stored unit holds: nothing to store
    Ask,        // the unit window asks (the shipped database at an asking language's first start)
    StoreMgdl,  // no unit stored on a database in use: mg/dL is stored
    FixSamples, // no unit stored on samples alone: mg/dL is stored and the mmol/L samples go
};

struct T_UnitPlan {
    T_UnitArrival result = T_UnitArrival::Failed;
    T_UnitStep step = T_UnitStep::Keep;
    bool firstStart = false; // the marker is written once the rule went through
};

// The one rule for the unit of a database that this PC comes onto, at a start (`firstStart`: no
// marker yet) or by relocation, run on the shared connection:
// - A Japanese PC refuses a database whose stored unit is mmol/L (set, and not "1").
// - A stored unit holds for every PC; a first start only writes its marker.
// - No unit stored: the shipped database (samples alone) at the first start of an asking
//   language shows the unit window; otherwise the readings are mg/dL: "1" is stored (on samples
//   alone with F_UnitFixed_Apply) and the unit and limits are read back.
// It runs in two steps, so that a caller can run what may still fail, or must be said first,
// between them. F_UnitArrival_Plan reads the database and decides; it writes nothing and changes
// no setting of this PC (a refusal has shown its box, a failed read its error).
T_UnitPlan F_UnitArrival_Plan(bool firstStart);
// Carries out a plan whose result is Go: the unit window, or the stored mg/dL with the unit and
// limits read back, then the first start's marker. A plan that is not Go gives its result and does
// nothing. Failed when a write failed (its error shown): nothing was stored then, and this PC's
// settings are as they were.
T_UnitArrival F_UnitArrival_Apply(const T_UnitPlan &plan);

// The plan of the start-up's unit step: a first start when there is no marker.
T_UnitPlan F_UnitStart_Plan();
