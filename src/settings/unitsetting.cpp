#include "settings/unitsetting.h"

#include "frame/basedb.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "patients/patientdelete.h"
#include "platform/apppath.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "platform/screen.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSaveFile>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>

QString F_UnitMarker_Path() { return F_AppPath() + QStringLiteral("/Resource/Version110"); }

namespace {
void markerWrite()
{
    QSaveFile marker(F_UnitMarker_Path());
    if (marker.open(QIODevice::WriteOnly)) {
        marker.write("Version110\r\n");
        marker.commit();
    }
}

// The sample patients of the other unit go (their stored values would read as this unit's), then
// the marker is written. A failed deletion has shown its box and changes nothing.
void samplesOfOtherUnitDelete(bool mgdl)
{
    for (const QString &id : F_SamplePatientIds_Get(mgdl))
        F_Patient_Delete(id);
    markerWrite();
}

// Whether the database holds a patient other than the shipped samples: then a clinic works in it
// and its stored unit holds for every PC. False when the read failed (its error shown).
bool clinicPatientsGet(bool *inUse)
{
    QSqlQuery q(G_Db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT PATIENT_ID FROM INF_PATIENT WHERE PATIENT_ID NOT IN (?, ?, ?, ?)"));
    for (const QString &id : F_SamplePatientIds_Get(true) + F_SamplePatientIds_Get(false))
        q.addBindValue(id);
    if (!q.exec()) {
        S_DbError_Show(q.lastError(), T_DbWork::Read);
        return false;
    }
    *inUse = q.next();
    return true;
}

// The stored unit, trimmed; empty when none was ever stored (or the table has no row). False when
// the read failed (its error shown).
bool storedUnitGet(QString *unit)
{
    QSqlQuery q(G_Db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT UNIT_FLG FROM INF_MASTER"))) {
        S_DbError_Show(q.lastError(), T_DbWork::Read);
        return false;
    }
    *unit = q.next() ? q.value(0).toString().trimmed() : QString();
    return true;
}

// Stores mg/dL where no unit is stored yet; a unit that another PC stored meanwhile stays. The
// unit and the limits are then read back, so that this PC works in what the file holds. False when
// the write failed (its error shown): the globals stay as they were then.
bool unsetUnitStore()
{
    QSqlQuery q(G_Db);
    if (!q.exec(QStringLiteral("UPDATE INF_MASTER SET UNIT_FLG = '1' WHERE UNIT_FLG IS NULL OR TRIM(UNIT_FLG) = ''"))) {
        S_DbError_Show(q.lastError());
        return false;
    }
    S_MasterColumns_Reload({QStringLiteral("UNIT_FLG"), QStringLiteral("NORMAL_MAX1"), QStringLiteral("NORMAL_MAX2"),
                            QStringLiteral("NORMAL_MIN1"), QStringLiteral("NORMAL_MIN2")});
    return true;
}
} // namespace

bool F_UnitChoice_Save(const QString &unitFlag)
{
    const bool mgdl = unitFlag == QLatin1String("1");
    G_UNIT_FLG = mgdl ? QStringLiteral("1") : QStringLiteral("0");
    // Limits are reset to the unit's defaults, never converted.
    G_NORMAL_MAX1 = G_NORMAL_MAX2 = mgdl ? QStringLiteral("301") : QStringLiteral("168");
    G_NORMAL_MIN1 = G_NORMAL_MIN2 = mgdl ? QStringLiteral("70") : QStringLiteral("38");
    // Only the unit and its limits: what another PC stored in the other settings stays.
    if (!S_MasterColumns_Save({QStringLiteral("UNIT_FLG"), QStringLiteral("NORMAL_MAX1"), QStringLiteral("NORMAL_MAX2"),
                               QStringLiteral("NORMAL_MIN1"), QStringLiteral("NORMAL_MIN2")}))
        return false;
    samplesOfOtherUnitDelete(mgdl);
    return true;
}

bool F_UnitFixed_Apply()
{
    // Storing mg/dL keeps a later start in another language from reading the remaining mg/dL
    // samples as tenths of mmol/L; the other settings and the limits stay as the clinic left them.
    if (!unsetUnitStore())
        return false;
    samplesOfOtherUnitDelete(true);
    return true;
}

T_UnitPlan F_UnitArrival_Plan(bool firstStart)
{
    T_UnitPlan plan;
    plan.firstStart = firstStart;
    QString stored;
    bool inUse = false;
    if (!storedUnitGet(&stored) || !clinicPatientsGet(&inUse)) {
        plan.result = T_UnitArrival::Failed;
        return plan;
    }
    // A stored unit other than mg/dL is mmol/L, chosen by another PC (this one never stores it
    // without asking): the Japanese interface would show its tenths as mg/dL, and what it added in
    // mg/dL would read ten times off on the other PCs. Nothing is written.
    if (G_Language == QLatin1String("Japanese") && !stored.isEmpty() && stored != QLatin1String("1")) {
        F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_09 + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(G_DbPath),
                 vbOKOnly | vbExclamation);
        plan.result = T_UnitArrival::Refused;
        return plan;
    }
    plan.result = T_UnitArrival::Go;
    if (stored.isEmpty()) {
        // No unit stored: only a Japanese PC, or an older version, fills a database without
        // storing one, so its readings are mg/dL for every PC. Only the shipped database (samples
        // alone) at the first start of an asking language is the user's to choose; on samples
        // alone the mmol/L samples go as well, whose tenths would show as mg/dL.
        if (firstStart && !inUse && G_Language != QLatin1String("Japanese"))
            plan.step = T_UnitStep::Ask;
        else
            plan.step = inUse ? T_UnitStep::StoreMgdl : T_UnitStep::FixSamples;
    }
    return plan;
}

T_UnitArrival F_UnitArrival_Apply(const T_UnitPlan &plan)
{
    if (plan.result != T_UnitArrival::Go)
        return plan.result;
    switch (plan.step) {
    case T_UnitStep::Ask:
        // The window writes the marker itself once the unit is saved.
        S_UnitSetting_Show();
        return T_UnitArrival::Go;
    case T_UnitStep::StoreMgdl:
        if (!unsetUnitStore())
            return T_UnitArrival::Failed;
        break;
    case T_UnitStep::FixSamples:
        if (!F_UnitFixed_Apply())
            return T_UnitArrival::Failed;
        break;
    case T_UnitStep::Keep:
        break;
    }
    // A stored unit holds for every PC.
    if (plan.firstStart)
        markerWrite();
    return T_UnitArrival::Go;
}

T_UnitPlan F_UnitStart_Plan() { return F_UnitArrival_Plan(!QFileInfo::exists(F_UnitMarker_Path())); }

Frm_UnitSetting::Frm_UnitSetting()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(F_Twips(7770), F_Twips(1425));
    S_BackColor_Set(this, Qt::white);

    Frame_Unit = new QFrame(this);
    Frame_Unit->setGeometry(F_TwipsRect(120, 90, 5580, 1050));
    Frame_Unit->setFrameShape(QFrame::Box);
    Frame_Unit->setFrameShadow(QFrame::Sunken);
    Lbl_Unit = F_Label_New(Frame_Unit, 240, 390, 1500, 255);
    Txt_Unit = new QLineEdit(Frame_Unit);
    Txt_Unit->setGeometry(F_TwipsRect(240, 390, 1500, 270));
    Txt_Unit->setFrame(false);
    Txt_Unit->setReadOnly(true);
    Txt_Unit->setFocusPolicy(Qt::NoFocus);
    Frame8 = new QFrame(Frame_Unit);
    Frame8->setGeometry(F_TwipsRect(1800, 240, 3600, 555));
    const char *captions[2] = {"mmol/L", "mg/dL"};
    for (int i = 0; i < 2; ++i) {
        Opt_Unit[i] = new QRadioButton(QString::fromLatin1(captions[i]), Frame8);
        Opt_Unit[i]->setGeometry(F_TwipsRect(120 + i * 1800, 150, 1600, 270));
        Opt_Unit[i]->installEventFilter(this);
    }
    Cmd_Save = F_Button_New(this, 5940, 480, 1560, 420);
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    Form_Load();
}

void Frm_UnitSetting::S_FormText_Apply()
{
    setWindowTitle(L_F_EDIT_MASTER_INF_LBL_UNIT_1);
    Lbl_Unit->setText(L_F_METER_SETUP_LBL_UNIT_1);
    Cmd_Save->setText(L_F_EDIT_MASTER_INF_Cmd_Save_1);
    if (G_Language == QLatin1String("Japanese")) {
        Txt_Unit->hide();
        return;
    }
    const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
    for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Unit, Cmd_Save})
        w->setFont(f);
    if (G_Language == QLatin1String("Polish")) {
        Txt_Unit->setText(Lbl_Unit->text());
        Txt_Unit->setFont(f);
        Txt_Unit->move(Txt_Unit->x(), Lbl_Unit->y());
        Lbl_Unit->hide();
    } else {
        Txt_Unit->hide();
    }
}

void Frm_UnitSetting::Form_Load()
{
    S_FormText_Apply();
    S_Form_Center(this);
    Opt_Unit[0]->setChecked(true);
    m_blnSaved = false;
}

void Frm_UnitSetting::Cmd_Save_Click()
{
    const int index = Opt_Unit[1]->isChecked() ? 1 : 0;
    const QString question = L_C_MDL_MESSAGE_MESSAGE_25 + QLatin1Char(' ') + Opt_Unit[index]->text() + QLatin1Char(' ') +
                             L_C_MDL_MESSAGE_MESSAGE_26 + QLatin1Char(' ') + L_C_MDL_MESSAGE_MESSAGE_27;
    if (F_MsgBox(question, vbYesNo | vbQuestion) != vbYes)
        return;
    // A failed save has shown its error; the window still closes, and without the marker file
    // the next start asks again.
    F_UnitChoice_Save(QString::number(index));
    m_blnSaved = true;
    close();
}

void Frm_UnitSetting::closeEvent(QCloseEvent *e)
{
    if (m_blnSaved) {
        e->accept();
        QDialog::done(QDialog::Accepted);
        return;
    }
    if (F_MsgBox(L_F_MENU_MAIN_D_MESSAGE_02, vbYesNo | vbQuestion) != vbYes) {
        e->ignore();
        return;
    }
    QFile::remove(F_UnitMarker_Path());
    m_blnEnd = true;
    e->accept();
    QDialog::done(QDialog::Rejected);
}

void Frm_UnitSetting::reject() { close(); }

bool Frm_UnitSetting::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == Opt_Unit[0] || watched == Opt_Unit[1])) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Cmd_Save->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void S_UnitSetting_Show()
{
    Frm_UnitSetting &w = FormOf<Frm_UnitSetting>();
    w.exec();
    const bool end = w.F_EndRequested_Get();
    FormUnload<Frm_UnitSetting>();
    // Left outside the window's own event loop, so that nothing throws through it.
    if (end)
        S_Program_End(0);
}
