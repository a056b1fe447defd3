/*
 * The grid is the working store of this window: loading puts each record into a column of its own
 * from column 1 on, the user picks items in column 0, and saving reads both back from the cells
 * for the patient import. The steps therefore run in the order load, assign, save, and loading
 * another file drops the earlier assignments. How the file was decoded is remembered at loading
 * and added to the import result just before the summary is shown.
 */
#include "import/csvpatient.h"
#include "frame/progress.h"
#include "import/csvreader.h"
#include "import/patientimport.h"

#include "frame/globals.h"
#include "frame/language.h"
#include "platform/errors.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// The item list of the assignment column: a drop-down of the fixed texts, no free text.
class ItemDelegate : public QStyledItemDelegate {
public:
    ItemDelegate(const QStringList &items, QObject *parent) : QStyledItemDelegate(parent), m_items(items) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems(m_items);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // A text that is not in the list, such as that of a cell not yet assigned, gives -1 and is
        // raised to 0, so the first item is preselected.
        c->setCurrentIndex(std::max(0, int(m_items.indexOf(index.data().toString()))));
        // Opens the list at once, so that the click that started the editor is enough to see the
        // choices.
        c->showPopup();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    QStringList m_items;
};

// Pairs each set cursor with its restore, also when a block is left by a return or an exception.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

const QColor kFixedBack(0xE0, 0xE0, 0xE0);

} // namespace

bool F_NotTextFile_Check(const QByteArray &bytes, const QString &language)
{
    // This refuses UTF-16 text as well, because its ASCII characters each contain a NUL byte.
    if (bytes.contains('\0'))
        return true;
    // Gives whether the bytes decode without error and, through `bad`, how many replacement
    // characters came out.
    auto valid = [&](const QByteArray &codec, qsizetype *bad) {
        QStringDecoder dec(codec.constData());
        const QString text = dec.decode(bytes);
        *bad = text.count(QChar::ReplacementCharacter);
        return dec.isValid() && !dec.hasError();
    };
    qsizetype badUtf8 = 0, badPage = 0;
    // A file valid in either encoding is text, even with control bytes in it. Past this line both
    // decodings have been tried, so both counts are filled.
    if (valid("UTF-8", &badUtf8) || valid(F_CodePageName(language), &badPage))
        return false;
    // Control bytes other than tab, line ends, form feed and the old end-of-file mark.
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // would pass as control bytes.
        const uchar u = uchar(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A)
            return true;
    }
    // Takes the better of the two decodings and refuses the file when its bad characters exceed a
    // twentieth of the bytes. With 1000 bytes, 50 bad ones give 1000 > 1000 and still pass, while
    // 51 give 1020 and are refused.
    return qMin(badUtf8, badPage) * 20 > bytes.size();
}

Frm_CsvPatient::Frm_CsvPatient()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(F_Twips(13695), F_Twips(7815));
    S_BackColor_Set(this, Qt::white);
    Cmd_Load = F_Button_New(this, 120, 120, 1800, 375);
    Cmd_Point = F_Button_New(this, 1980, 120, 1800, 375);
    Cmd_Save = F_Button_New(this, 3840, 120, 1800, 375);
    Cmd_Close = F_Button_New(this, 11775, 120, 1800, 375);
    const QString blue = QStringLiteral("background:%1;").arg(F_VbColor(0xFFC0C0).name());
    for (QPushButton *b : {Cmd_Load, Cmd_Point, Cmd_Save, Cmd_Close})
        b->setStyleSheet(blue);
    vfa_Data = new QTableWidget(this);
    vfa_Data->setGeometry(F_TwipsRect(120, 600, 13455, 6615));
    vfa_Data->horizontalHeader()->hide();
    vfa_Data->verticalHeader()->hide();
    // No click or key starts an editor by itself; only the editItem call in the cellClicked
    // handler does.
    vfa_Data->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vfa_Data->setTextElideMode(Qt::ElideNone);
    Lbl_InputFile = F_Label_New(this, 120, 7320, 1500, 375);
    Lbl_File = F_Label_New(this, 1680, 7320, 11895, 375);
    Lbl_File->setWordWrap(true);

    S_Caption_Set();
    // The delegate keeps its own copy of the list, so S_Caption_Set must have filled m_items
    // before this line, or the drop-down would be empty.
    vfa_Data->setItemDelegateForColumn(0, new ItemDelegate(m_items, vfa_Data));
    S_VfaData_Init();
    S_Form_Center(this);

    connect(Cmd_Load, &QPushButton::clicked, this, [this] { Cmd_Load_Click(); });
    connect(Cmd_Point, &QPushButton::clicked, this, [this] { Cmd_Point_Click(); });
    connect(Cmd_Save, &QPushButton::clicked, this, [this] { Cmd_Save_Click(); });
    connect(Cmd_Close, &QPushButton::clicked, this, [this] { Cmd_Close_Click(); });
    // One click on a cell of the open assignment column opens its list; record cells never edit.
    connect(vfa_Data, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The cell exists for every row because S_PointColumn_Paint creates the missing ones after
        // each load.
        if (m_blnPointMode && column == 0)
            vfa_Data->editItem(vfa_Data->item(row, 0));
    });
}

void Frm_CsvPatient::S_Caption_Set()
{
    setWindowTitle(L_F_CSV_PATIENT_FRM_CAPTION_1);
    Lbl_InputFile->setText(L_F_CSV_PATIENT_LBL_INPUT_FILE_1);
    Cmd_Load->setText(L_F_CSV_PATIENT_CMD_LOAD_1);
    Cmd_Point->setText(L_F_CSV_PATIENT_CMD_ITEM_SEL_1);
    Cmd_Save->setText(L_F_CSV_PATIENT_Cmd_Save_1);
    Cmd_Close->setText(L_F_CSV_PATIENT_CMD_CLOSE_1);
    m_items = F_CsvPatientItems_Get();
    if (G_Language != QLatin1String("Japanese")) {
        const QFont f(G_FONT_NAME_1, G_FONT_SIZE_1);
        for (QWidget *w : std::initializer_list<QWidget *>{this, Lbl_InputFile, Lbl_File, Cmd_Load, Cmd_Point, Cmd_Save,
                                                           Cmd_Close, vfa_Data})
            w->setFont(f);
        vfa_Data->verticalHeader()->setMinimumSectionSize(F_Twips(230));
    }
}

void Frm_CsvPatient::S_VfaData_Init()
{
    // Removes the records and the assignments together and leaves only the empty assignment
    // column, so that the next record lands in column 1.
    vfa_Data->clear();
    vfa_Data->setRowCount(0);
    vfa_Data->setColumnCount(1);
    vfa_Data->setColumnWidth(0, F_Twips(2000));
}

// Column 0 looks fixed (header-styled) while the mode is off.
void Frm_CsvPatient::S_PointColumn_Paint()
{
    for (int r = 0; r < vfa_Data->rowCount(); ++r) {
        QTableWidgetItem *it = vfa_Data->item(r, 0);
        // Loading fills columns from 1 on only, so after a load the cells of column 0 do not exist
        // until they are made here.
        if (!it) {
            it = new QTableWidgetItem();
            vfa_Data->setItem(r, 0, it);
        }
        it->setBackground(m_blnPointMode ? QBrush(Qt::white) : QBrush(kFixedBack));
        // editItem works only on a cell with the editable flag, so the flags as well as the colour
        // must follow the mode. The text of the cell is left alone, and assignments survive
        // switching the mode.
        it->setFlags(m_blnPointMode ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable) : Qt::ItemIsEnabled);
    }
}

bool Frm_CsvPatient::F_CsvFile_Read(const QString &path)
{
    {
        // A file that is no text would fill the grid with garbage: refuse it before reading.
        QFile f(path);
        // Looks at the first 4 MiB at most. A file that cannot be opened passes this test and is
        // reported by the CsvRecordReader below, which opens it again.
        if (f.open(QIODevice::ReadOnly) && F_NotTextFile_Check(f.read(4 << 20), G_Language)) {
            F_MsgBox(L_F_CSV_PATIENT_NOT_TEXT_FILE + QStringLiteral("\r\n\r\n") + path, vbOKOnly | vbExclamation);
            return false;
        }
    }
    WaitCursor wait;
    // The grid is cleared only after the check above, so a refused file leaves the earlier records
    // and assignments in place.
    S_VfaData_Init();
    Lbl_File->setText(path);
    try {
        CsvRecordReader reader(path);
        m_fileUtf8 = reader.utf8();
        m_fileInvalid = reader.invalidBytes();
        QString record;
        while (reader.F_CsvRecord_Get(record)) {
            // A record with too many fields throws here, before its column is added, so no empty
            // column is left behind.
            const QStringList f = F_CsvFields_Get(record);
            if (f.isEmpty())
                continue;
            const int c = vfa_Data->columnCount();
            vfa_Data->setColumnCount(c + 1);
            // The rows grow to the longest record so far. After records of 3 and 5 fields there
            // are 5 rows, and the first record has no cells in the last two; saving reads those as
            // empty texts.
            if (vfa_Data->rowCount() < f.size())
                vfa_Data->setRowCount(int(f.size()));
            for (int i = 0; i < f.size(); ++i) {
                auto *it = new QTableWidgetItem(F_CsvBlanks_Trim(f[i]));
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                vfa_Data->setItem(i, c, it);
            }
        }
        // A quoted field never closed would lose the end of the file: say so.
        if (!reader.unfinished().isEmpty())
            throw CsvFileFailure(62, QStringLiteral("Input past end of file: a quoted field is not closed: ")
                                         + reader.unfinished().left(60));
    } catch (const CsvFieldLimit &e) {
        S_Error_Show(e.number, QString::fromStdString(e.what()));
        // The records read before the failure stay in the grid, so column 0 still needs its cells
        // and its look.
        S_PointColumn_Paint();
        return false;
    } catch (const CsvFileFailure &e) {
        S_Error_Show(e.number, QString::fromStdString(e.what()));
        S_PointColumn_Paint();
        return false;
    }
    S_PointColumn_Paint();
    vfa_Data->resizeColumnsToContents();
    vfa_Data->resizeRowsToContents();
    // Must follow resizeColumnsToContents, which would otherwise shrink the still empty assignment
    // column to almost nothing.
    vfa_Data->setColumnWidth(0, F_Twips(3600));
    return true;
}

void Frm_CsvPatient::Cmd_Load_Click()
{
    const QString path = F_FileOpen_Dialog(windowTitle(), QString(), F_CsvFilter_Get());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    F_CsvFile_Read(path);
}

void Frm_CsvPatient::Cmd_Point_Click()
{
    m_blnPointMode = !m_blnPointMode;
    // The columns are fitted again only when choosing ends; the fixed width of column 0 is then
    // set back below.
    if (!m_blnPointMode)
        vfa_Data->resizeColumnsToContents();
    Cmd_Point->setText(m_blnPointMode ? L_F_CSV_PATIENT_CMD_ITEM_SEL_2 : L_F_CSV_PATIENT_CMD_ITEM_SEL_1);
    S_PointColumn_Paint();
    vfa_Data->setColumnWidth(0, F_Twips(3600));
}

// Guards the save: an empty grid is refused without a message, a missing required item or an item
// assigned twice with one.
bool Frm_CsvPatient::F_ItemSelect_Check()
{
    if (vfa_Data->rowCount() == 0)
        return false;
    QStringList assigned;
    for (int r = 0; r < vfa_Data->rowCount(); ++r)
        assigned << (vfa_Data->item(r, 0) ? vfa_Data->item(r, 0)->text() : QString());
    if (!assigned.contains(L_F_CSV_PATIENT_ROW_00_0)) {
        F_MsgBox(L_F_CSV_PATIENT_MESSAGE_03, vbOKOnly | vbExclamation);
        return false;
    }
    // Each text is searched for only in the rows after it, so a hit is a real duplicate and -1
    // means none. For the texts A, empty, A, row 0 finds row 2 and the save is refused. Empty
    // texts and the L_F_CSV_PATIENT_ROW_0000 entry may repeat.
    for (int r = 0; r < assigned.size(); ++r)
        if (!assigned[r].isEmpty() && assigned[r] != L_F_CSV_PATIENT_ROW_0000 && assigned.indexOf(assigned[r], r + 1) > 0) {
            F_MsgBox(L_F_CSV_PATIENT_MESSAGE_04, vbOKOnly | vbExclamation);
            return false;
        }
    return true;
}

void Frm_CsvPatient::Cmd_Save_Click()
{
    if (!F_ItemSelect_Check())
        return;
    QStringList items;
    for (int r = 0; r < vfa_Data->rowCount(); ++r)
        items << (vfa_Data->item(r, 0) ? vfa_Data->item(r, 0)->text() : QString());
    QList<QStringList> records;
    // Starts at 1 because column 0 holds the assignments.
    for (int c = 1; c < vfa_Data->columnCount(); ++c) {
        QStringList rec;
        // Runs over all rows, not just the record's own fields, so that entry r of every record
        // belongs to entry r of `items`.
        for (int r = 0; r < vfa_Data->rowCount(); ++r)
            rec << (vfa_Data->item(r, c) ? vfa_Data->item(r, c)->text() : QString());
        records << rec;
    }
    T_PatientImportResult res;
    {
        // The block ends the progress task and restores the cursor before the summary box opens.
        WaitCursor wait;
        ProgressTask progress(this);
        res = F_CsvPatients_Import(items, records, &progress);
    }
    // The import sees only the cell texts, so what is known about the file's decoding is added
    // here, before the summary text is made.
    res.utf8 = m_fileUtf8;
    res.invalidBytes = m_fileInvalid;
    int style = 0;
    const QString text = F_CsvPatientSummary_Get(res, &style);
    F_MsgBox(text, style);
    // After a failure the window stays open with its records and assignments, so the import can be
    // started again.
    if (!res.failed)
        Cmd_Close_Click();
}

void Frm_CsvPatient::Cmd_Close_Click() { close(); }

void Frm_CsvPatient::closeEvent(QCloseEvent *e)
{
    e->accept();
    FormUnloadLater(this);
}
