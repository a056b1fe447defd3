/*
 * Both actions work on the patient in G_PATIENT_ID and share one pattern: pick a file, do the work
 * under a wait cursor, and close the window only on success. Saving builds the day rows and the
 * readings as two texts and writes them one after the other; loading asks for confirmation and
 * hands the file to the glucose import. A cancelled dialog or a failure leaves the window open for
 * another try.
 */
#include "import/csvgludata.h"
#include "frame/captions.h"
#include "import/glucsvimport.h"

#include "frame/files.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "records/csvtext.h"
#include "records/patient.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Qt keeps override cursors on a stack, so each set needs its own restore. The destructor does
// this on an early return or an exception too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

Frm_CsvGluData::Frm_CsvGluData()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(F_Twips(7560), F_Twips(1800));
    S_BackColor_Set(this, Qt::white);
    Lbl_Message1 = F_Label_New(this, 165, 270, 7305, 195);
    Cmd_Load = F_Button_New(this, 3840, 930, 1800, 375);
    Cmd_Save = F_Button_New(this, 3840, 1320, 1800, 375);
    Cmd_Close = F_Button_New(this, 5655, 1320, 1800, 375);
    const QString blue = QStringLiteral("background:%1;").arg(F_VbColor(0xFFC0C0).name());
    for (QPushButton *b : {Cmd_Load, Cmd_Save, Cmd_Close}) {
        b->setStyleSheet(blue);
        // Push buttons in a QDialog are auto-default ones, so without this the Enter key could
        // start a load or a save.
        b->setAutoDefault(false);
    }
    connect(Cmd_Load, &QPushButton::clicked, this, [this] { Cmd_Load_Click(); });
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    S_FormText_Set();
    S_Form_Center(this);
}

void Frm_CsvGluData::S_FormText_Set()
{
    setWindowTitle(L_F_CSV_GLU_DATA_FRM_CAPTION_1);
    Lbl_Message1->setText(L_F_CSV_GLU_DATA_LBL_MESSAGE_1);
    Cmd_Load->setText(L_F_CSV_GLU_DATA_CMD_LOAD_1);
    Cmd_Save->setText(L_F_CSV_GLU_DATA_Cmd_Save_1);
    Cmd_Close->setText(L_F_CSV_GLU_DATA_CMD_CLOSE_1);
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_Message1, Cmd_Load, Cmd_Save, Cmd_Close})
            w->setFont(f);
    }
}

QString F_CsvGluFile_Name(const QString &patientId)
{
    return QStringLiteral("Pradix_") + F_SafeFileName(patientId) + QLatin1Char('_')
           + F_Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".CSV");
}

bool F_CsvGluFile_Write(const QString &path, const QString &dayText, const QString &readingText)
{
    // An empty readingText leaves an empty line at the end of the file, which the import skips
    // without counting it.
    const QString crlf = QStringLiteral("\r\n");
    QString reason;
    // The write gives a status instead of throwing: 0 is success, 75 is shown as an access error,
    // and every other number is reported as error 57.
    switch (F_FileWhole_Write(path, F_SysEncode(dayText + crlf + readingText + crlf), reason)) {
    case 0:
        return true;
    case 75:
        S_Error_Show(75, QStringLiteral("Path/File access error: ") + path);
        return false;
    default:
        S_Error_Show(57, QStringLiteral("Device I/O error: ") + path);
        return false;
    }
}

// False stands for a cancelled dialog as well as for a failed write. The write has then shown its
// own error box, so the caller adds none.
bool Frm_CsvGluData::F_CsvFile_Save(const QString &dayText, const QString &readingText)
{
    const QString path = F_FileSave_Dialog(windowTitle(), F_CsvGluFile_Name(G_PATIENT_ID), F_CsvFilter_Get());
    if (path.isEmpty())
        return false;
    return F_CsvGluFile_Write(path, dayText, readingText);
}

void Frm_CsvGluData::Cmd_Save_Click()
{
    bool saved = false;
    {
        WaitCursor wait;
        // Built before the file dialog opens, so that a patient without day rows gets the message
        // instead of being asked for a file name.
        const QString dayText = F_CsvMeasText_Get(QString(), QString());
        if (dayText.isEmpty()) {
            F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbOKOnly | vbExclamation);
            return;
        }
        saved = F_CsvFile_Save(dayText, F_CsvHinkaiText_Get(QString(), QString()));
    }
    if (!saved)
        return;
    F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_05, vbOKOnly | vbInformation);
    Cmd_Close_Click();
}

void Frm_CsvGluData::Cmd_Load_Click()
{
    const QString path = F_FileOpen_Dialog(windowTitle(), QString(), F_CsvFilter_Get());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString question = L_F_SMBG_DATA_DISP_D_MESSAGE_08 + F_NameId_Join(G_PATIENT_NM, G_PATIENT_ID) + QLatin1Char(' ')
                             + L_F_SMBG_DATA_DISP_D_MESSAGE_09;
    // The second button, No, is the default, so Enter alone does not start the import.
    if (F_MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    bool ok = false;
    {
        WaitCursor wait;
        // Flag 0 takes day rows and readings. The result is true only when the data was stored and
        // no record had a field, date or future-date error; otherwise the window stays open.
        ok = PF_InputCsvFile_DataLoad(path, G_PATIENT_ID, 0);
    }
    if (ok)
        Cmd_Close_Click();
}

void Frm_CsvGluData::Cmd_Close_Click() { close(); }

void Frm_CsvGluData::closeEvent(QCloseEvent *e)
{
    e->accept();
    // The dialog result is Rejected even after a successful save or load, because both end through
    // Cmd_Close_Click; a caller cannot read success from it.
    done(QDialog::Rejected);
    FormUnloadLater(this);
}

bool Frm_CsvGluData::PF_InputCsvFile_DataLoad(const QString &file, const QString &id, short flg)
{
    return F_InputCsvFile_DataLoad(file, id, flg);
}
