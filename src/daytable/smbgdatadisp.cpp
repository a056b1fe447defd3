#include "daytable/smbgdatadisp.h"
#include "frame/captions.h"
#include "daytable/daytable.h"
#include "daytable/tooltiptext.h"
#include "exchange/dialup.h"
#include "frame/files.h"
#include "frame/globals.h"
#include "frame/language.h"
#include "frame/locale_format.h"
#include "frame/patientwindows.h"
#include "frame/units.h"
#include "frame/windowtable.h"
#include "patients/patientlock.h"
#include "patients/viewinglog.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/handler.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "platform/screen.h"
#include "records/carriers.h"
#include "records/csvtext.h"
#include "records/lastday.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "records/worktable.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace {
constexpr unsigned int kBlue = 0xFFC0C0;  // the buttons' face, light blue
constexpr unsigned int kBlink = 0x8080FF; // the save button's other face while edits are unsaved

void S_ButtonColor_Set(QPushButton *b, unsigned int bbggrr)
{
    const QColor c = F_VbColor(bbggrr);
    b->setProperty("BackColor", c);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; padding: 0px; }"
                                    "QPushButton:pressed { border: 2px inset #808080; }")
                         .arg(c.name()));
}

QLabel *F_Label(QWidget *parent, int left, int top, int width, int height, Qt::Alignment align = Qt::AlignLeft)
{
    QLabel *l = F_Label_New(parent, left, top, width, height);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QPushButton *F_Button(QWidget *parent, int left, int top, int width, int height, unsigned int color,
                      void (Frm_SmbgDataDisp::*handler)())
{
    QPushButton *b = F_Button_New(parent, left, top, width, height);
    S_ButtonColor_Set(b, color);
    b->setFocusPolicy(Qt::TabFocus);
    if (handler)
        QObject::connect(b, &QPushButton::clicked, parent, [w = static_cast<Frm_SmbgDataDisp *>(parent), handler] {
            (w->*handler)();
        });
    return b;
}

bool F_NoData()
{
    if (G_GluRowCount != 0)
        return false;
    F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
    return true;
}

// Opens a window of another subsystem through its entry in the window table.
void S_Window_Open(const std::function<QWidget *()> &entry)
{
    if (!entry)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    entry();
    QApplication::restoreOverrideCursor();
}
// A graph window: refused with the no-data warning while the period holds no glucose value.
void S_GraphWindow_Open(const std::function<QWidget *()> &entry)
{
    if (!F_NoData())
        S_Window_Open(entry);
}
} // namespace

Frm_SmbgDataDisp::Frm_SmbgDataDisp()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(F_Twips(14760), F_Twips(10230));

    Lbl_Patient01 = F_Label(this, 120, 90, 600, 300);
    Lbl_PatientID = F_Label(this, 720, 90, 2100, 300);
    Lbl_Patient02 = F_Label(this, 2880, 90, 900, 300);
    Lbl_PatientNM = F_Label(this, 3780, 90, 5000, 300);
    Txt_PatientNM = new QLineEdit(this);
    Txt_PatientNM->setReadOnly(true);
    Txt_PatientNM->setFrame(false);
    Txt_PatientNM->setGeometry(F_TwipsRect(3780, 90, 3960, 300));
    Lbl_Period = F_Label(this, 120, 480, 1000, 330);
    ImDate_SDate = new T_DateInput(this);
    ImDate_SDate->setGeometry(F_TwipsRect(1140, 480, 1600, 330));
    Lbl_Kikan = F_Label(this, 2760, 480, 300, 330, Qt::AlignHCenter);
    Lbl_Kikan->setText(QStringLiteral("～"));
    ImDate_EDate = new T_DateInput(this);
    ImDate_EDate->setGeometry(F_TwipsRect(3080, 480, 1600, 330));
    Cmd_Requery = F_Button(this, 4780, 465, 1000, 360, kBlue, &Frm_SmbgDataDisp::Cmd_Requery_Click);
    Lbl_Kaiseki = F_Label(this, 5900, 480, 1100, 330, Qt::AlignRight);
    Cmb_Kaiseki = new QComboBox(this);
    Cmb_Kaiseki->setGeometry(F_TwipsRect(7080, 480, 1300, 330));
    // A choice made by the program counts as a choice, as the load relies on.
    connect(Cmb_Kaiseki, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (Cmb_Kaiseki->currentIndex() >= 0)
            Cmb_Kaiseki_Click();
    });

    Cmd_Save = F_Button(this, 10700, 45, 1280, 375, kBlue, &Frm_SmbgDataDisp::Cmd_Save_Click);
    Cmd_Print = F_Button(this, 12000, 45, 1280, 375, kBlue, nullptr);
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { Cmd_Print_Click(); });
    Cmd_Close = F_Button(this, 13300, 45, 1280, 375, kBlue, &Frm_SmbgDataDisp::Cmd_Close_Click);
    Cmd_DispChange = F_Button(this, 10700, 450, 1280, 375, kBlue, &Frm_SmbgDataDisp::Cmd_DispChange_Click);
    Cmd_EditPatient = F_Button(this, 12000, 450, 1280, 375, kBlue, &Frm_SmbgDataDisp::Cmd_EditPatient_Click);
    Cmd_EditMaster = F_Button(this, 13300, 450, 1280, 375, kBlue, &Frm_SmbgDataDisp::Cmd_EditMaster_Click);

    VsFGrid01 = new T_Grid(this);
    VsFGrid01->setGeometry(F_TwipsRect(0, 870, 14745, 7485));
    VsFGrid02 = new T_Grid(this);
    VsFGrid02->setGeometry(F_TwipsRect(0, 8370, 9255, 1860));
    S_SmbgGrids_Define(*VsFGrid01, *VsFGrid02);

    const int bh = 450, by = 8385;
    Cmd_SMBGGraphAll = F_Button(this, 9300, by, 1780, 2 * bh - 15, 0xC0C0FF, &Frm_SmbgDataDisp::Cmd_SMBGGraphAll_Click);
    Cmd_HinkaiData = F_Button(this, 9300, by + 2 * bh, 1780, 2 * bh - 15, 0xA0E0FF, &Frm_SmbgDataDisp::Cmd_HinkaiData_Click);
    Cmd_SMBGGraphGluJK1 = F_Button(this, 11100, by, 1780, bh - 15, 0xE8D0C0, &Frm_SmbgDataDisp::Cmd_SmbgGraphGluJK1_Click);
    Cmd_SMBGGraphGluJB1 = F_Button(this, 11100, by + bh, 1780, bh - 15, 0xE8D0C0, &Frm_SmbgDataDisp::Cmd_SmbgGraphGluJB1_Click);
    Cmd_SMBGGraphGluHG1 = F_Button(this, 11100, by + 2 * bh, 1780, bh - 15, 0xE8D0C0, &Frm_SmbgDataDisp::Cmd_SMBGGraphGluHG1_Click);
    Cmd_SMBGGraphGluWeek = F_Button(this, 11100, by + 3 * bh, 1780, bh - 15, 0xE8D0C0, &Frm_SmbgDataDisp::Cmd_SMBGGraphGluWeek_Click);
    Cmd_OtherData = F_Button(this, 12900, by, 1780, bh - 15, 0xC0C0C0, &Frm_SmbgDataDisp::Cmd_OtherData_Click);
    Cmd_Weight = F_Button(this, 12900, by + bh, 1780, bh - 15, 0xC0C0C0, &Frm_SmbgDataDisp::Cmd_Weight_Click);
    Cmd_InputCsv = F_Button(this, 12900, by + 2 * bh, 1780, bh - 15, kBlue, &Frm_SmbgDataDisp::Cmd_InputCsv_Click);
    Cmd_OutputCsv = F_Button(this, 12900, by + 3 * bh, 1780, bh - 15, kBlue, &Frm_SmbgDataDisp::Cmd_OutputCsv_Click);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Frm_SmbgDataDisp::Timer1_Timer);

    VsFGrid01->MouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int, int) { S_HeaderToolTip_Set(); };
    S_Grid_Connect();
}

void Frm_SmbgDataDisp::S_Grid_Connect()
{
    VsFGrid01->BeforeEdit = [this](int row, int col, bool &cancel) {
        if (F_DayCell_Editable(*VsFGrid01, col))
            return;
        cancel = true;
        // The editor opens once the grid has given up its own edit, with the key that opened it.
        if (col == DAYCOL_MEMO || col == DAYCOL_COMMENT)
            QMetaObject::invokeMethod(
                this, [this, row, col, key = VsFGrid01->F_EditKey_Get()] { S_CellEditor_Open(row, col, key); },
                Qt::QueuedConnection);
    };
    VsFGrid01->Click = [this] {
        const int row = VsFGrid01->F_Row_Get(), col = VsFGrid01->F_Col_Get();
        if (row < VsFGrid01->F_FixedRows_Get())
            return;
        QString tip;
        if (col >= DAYCOL_GLU1 && col < DAYCOL_INSULIN1)
            tip = F_GluTime_Get(F_RowDay_Get(row), short(col));
        else if (col == DAYCOL_MEMO || col == DAYCOL_COMMENT)
            tip = VsFGrid01->F_Text_Get(row, col);
        VsFGrid01->S_ToolTipText_Set(tip);
    };
    VsFGrid01->ValidateEdit = [this](int row, int col, bool &cancel) {
        QString text = VsFGrid01->F_EditText_Get();
        if (!F_DayCell_Validate(*VsFGrid01, row, col, text)) {
            cancel = true;
            return;
        }
        VsFGrid01->S_EditText_Set(text);
    };
    VsFGrid01->AfterEdit = [this](int row, int col) {
        if (col >= DAYCOL_GLU1 && col <= DAYCOL_WEIGHT) {
            S_DayRow_Mark(*VsFGrid01, m_blnGluEdited, row, col);
            S_Edited_Set(row);
        }
        VsFGrid01->S_ComboList_Set(QString());
    };
}

void Frm_SmbgDataDisp::S_CellText_Edited(int row, int col, const QString &text)
{
    VsFGrid01->S_Text_Set(row, col, text);
    S_DayRow_Mark(*VsFGrid01, m_blnGluEdited, row, col);
    S_Edited_Set(row);
}

void Frm_SmbgDataDisp::S_CellEditor_Open(int row, int col, const QString &typed)
{
    if (row < VsFGrid01->F_FixedRows_Get() || row >= VsFGrid01->rowCount())
        return;
    const QString day = F_RowDay_Get(row), text = VsFGrid01->F_Text_Get(row, col);
    if (col == DAYCOL_COMMENT && G_MAIL_SEND.trimmed() == QLatin1String("1") && !G_OperationLock) {
        if (G_MenuWindowHooks().commentMail)
            G_MenuWindowHooks().commentMail(row, day, text, typed);
        return;
    }
    FormUnload<Frm_ToolTipText>();
    Frm_ToolTipText &editor = FormOf<Frm_ToolTipText>();
    editor.P_Row = row;
    editor.P_Col = col;
    editor.P_Date = day;
    editor.P_CommentFlg = col == DAYCOL_COMMENT ? QStringLiteral("Comment") : QString();
    editor.P_TextBack = text;
    editor.setWindowTitle(col == DAYCOL_COMMENT ? L_F_SMBG_DATA_DISP_D_COL1_14_1 : L_F_SMBG_DATA_DISP_D_COL1_13_1);
    editor.Form_Load();
    // The key typed into the cell is the first one typed into the editor.
    if (!typed.isEmpty())
        editor.Txt_ToolTipText->insertPlainText(typed);
    editor.exec();
    FormUnload<Frm_ToolTipText>();
}

void Frm_SmbgDataDisp::S_Edited_Set(int)
{
    G_ReDrawFlg = -1;
    S_ButtonColor_Set(Cmd_Save, kBlink);
}

void Frm_SmbgDataDisp::Cmd_Save_Click()
{
    // A silent save (asked for by the memo and comment editors) is silent once: a save that stops
    // before it writes leaves the next one telling that the data are saved.
    const bool tell = G_SaveMesOutFlg == -1;
    G_SaveMesOutFlg = -1;
    // A text still being typed in a cell is part of what is saved; a refused one stops the save.
    if (!VsFGrid01->F_Edit_Commit() || !F_PatientCurrent_Check(m_patientId))
        return;
    bool written = false;
    QString lastDay = G_LastMeasDate;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = F_SmbgData_Save(*VsFGrid01, m_blnGluEdited, m_patientId, written, lastDay);
    QApplication::restoreOverrideCursor();
    if (!ok)
        return; // shown; the edits stay in the grid, marked, for another try
    G_LastMeasDate = lastDay;
    if (written && tell)
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_06, vbInformation);
    S_ButtonColor_Set(Cmd_Save, kBlue);
    G_ReDrawFlg = 0;
    Cmd_Requery_Click();
}

Frm_SmbgDataDisp::~Frm_SmbgDataDisp()
{
    G_PrintCallerForm.clear();
    // A window destroyed without its closing steps still gives the patient back.
    if (!m_unloaded)
        F_Reported_Run([] { S_PatientLock_Clear(); }, T_DbWork::Read);
}

void Frm_SmbgDataDisp::S_SmbgDispText_Set()
{
    setWindowTitle(L_F_SMBG_DATA_DISP_D_FRM_CAPTION_1);
    Lbl_Patient01->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_01);
    Lbl_Patient02->setText(L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02);
    Lbl_Period->setText(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1);
    Lbl_Kaiseki->setText(L_F_EDIT_MASTER_INF_Lbl_Kaiseki_1);
    const std::pair<QPushButton *, const QString *> captions[] = {
        {Cmd_Requery, &L_F_SMBG_DATA_DISP_D_CMD_REQUERY_1},
        {Cmd_Save, &L_F_SMBG_DATA_DISP_D_Cmd_Save_1},
        {Cmd_DispChange, &L_F_SMBG_DATA_DISP_D_CMD_DISP_CHANGE_1},
        {Cmd_Print, &L_F_SMBG_DATA_DISP_D_CMD_PRINT_1},
        {Cmd_EditPatient, &L_F_SMBG_DATA_DISP_D_CMD_EDIT_PATIENT_1},
        {Cmd_EditMaster, &L_F_SMBG_DATA_DISP_D_CMD_EDIT_MASTER_1},
        {Cmd_Close, &L_F_SMBG_DATA_DISP_D_CMD_CLOSE_1},
        {Cmd_SMBGGraphAll, &L_F_SMBG_DATA_DISP_D_CMD_SMBG_GRAPH_ALL_1},
        {Cmd_HinkaiData, &L_F_SMBG_DATA_DISP_D_CMD_METER_DATA_1},
        {Cmd_SMBGGraphGluJK1, &L_F_SMBG_DATA_DISP_D_CMD_SMBG_GRAPH_JK_1},
        {Cmd_SMBGGraphGluJB1, &L_F_SMBG_DATA_DISP_D_CMD_SMBG_GRAPH_JB_1},
        {Cmd_SMBGGraphGluHG1, &L_F_SMBG_DATA_DISP_D_CMD_SMBG_GRAPH_HG_1},
        {Cmd_SMBGGraphGluWeek, &L_F_SMBG_DATA_DISP_D_CMD_SMBG_GRAPH_WK_1},
        {Cmd_OtherData, &L_F_SMBG_DATA_DISP_D_CMD_OTHER_DATA_1},
        {Cmd_Weight, &L_F_SMBG_DATA_DISP_D_CMD_WEIGHT_1},
        {Cmd_InputCsv, &L_F_SMBG_DATA_DISP_D_CMD_CSV_IMPORT_1},
        {Cmd_OutputCsv, &L_F_SMBG_DATA_DISP_D_CMD_CSV_EXPORT_1},
    };
    for (const auto &c : captions)
        c.first->setText(*c.second);
    const QString dateFormat = QString(L_S_DATE_FORMAT_IMPUTMAN_01).replace(QLatin1Char('/'), G_DateSep);
    if (G_Language == QLatin1String("Japanese")) {
        Txt_PatientNM->hide();
        QFont label(QStringLiteral("ＭＳ Ｐゴシック"));
        label.setPointSizeF(9.75);
        for (QWidget *w : {static_cast<QWidget *>(Lbl_Patient01), static_cast<QWidget *>(Lbl_PatientID),
                           static_cast<QWidget *>(Lbl_Patient02), static_cast<QWidget *>(Lbl_PatientNM),
                           static_cast<QWidget *>(Lbl_Period), static_cast<QWidget *>(Lbl_Kaiseki),
                           static_cast<QWidget *>(Lbl_Kikan)})
            w->setFont(label);
        ImDate_SDate->S_Format_Set(dateFormat, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_WEEK_TITLES_01);
        ImDate_EDate->S_Format_Set(dateFormat, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_WEEK_TITLES_01);
        return;
    }
    const double size = G_FONT_SIZE_1;
    S_ControlFont_Set(this, G_FONT_NAME_1, size);
    QList<QWidget *> controls{Lbl_Patient01, Lbl_Patient02, Lbl_Period, Lbl_Kaiseki, Lbl_PatientID, Lbl_PatientNM, Cmb_Kaiseki,
                              ImDate_SDate,  ImDate_EDate,  VsFGrid01,  VsFGrid02,   Lbl_Kikan,     Txt_PatientNM};
    for (const auto &c : captions)
        controls << c.first;
    for (QWidget *w : controls)
        S_ControlFont_Set(w, G_FONT_NAME_1, size);
    for (T_DateInput *d : {ImDate_SDate, ImDate_EDate})
        d->S_Format_Set(dateFormat, L_S_DATE_FORMAT_CALENDAR_01, L_S_DATE_FORMAT_WEEK_TITLES_01);
    VsFGrid02->setGeometry(F_TwipsRect(0, 8370, 9255, 1985));
    Lbl_Kikan->setText(G_PERIOD_CHAR_1);
    VsFGrid01->S_RowHeightMin_Set(230);
    setFixedSize(F_Twips(14760), F_Twips(10815));
    if (G_Language == QLatin1String("Polish")) {
        Lbl_Patient01->adjustSize();
        Lbl_Patient02->adjustSize();
        Lbl_PatientID->move(F_Twips(705), Lbl_PatientID->y());
        for (QPushButton *b : {Cmd_SMBGGraphGluJK1, Cmd_SMBGGraphGluJB1, Cmd_SMBGGraphGluHG1, Cmd_SMBGGraphGluWeek,
                               Cmd_DispChange, Cmd_EditMaster})
            S_ControlFont_Set(b, G_FONT_NAME_1, size - 1);
        Txt_PatientNM->setGeometry(Lbl_PatientNM->x(), Lbl_PatientNM->y(), F_Twips(3960), Lbl_PatientNM->height());
        Txt_PatientNM->show();
        Lbl_PatientNM->hide();
    } else {
        Txt_PatientNM->hide();
    }
}

bool Frm_SmbgDataDisp::Form_Load()
{
    m_loading = true;
    m_unloaded = false;
    S_SmbgDispText_Set();
    S_DateRow_Fit({ImDate_SDate, Lbl_Kikan, ImDate_EDate, Cmd_Requery, Lbl_Kaiseki, Cmb_Kaiseki});
    S_DialUp_Disconnect();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2 - F_Twips(150), s.y() + std::max(0, (s.height() - height()) / 2 - F_Twips(300)));
    }
    // The patient list goes only once the table opens: a table that does not leaves it in place.
    const auto listHide = [] {
        if (!G_AutoPrintFlg && !G_CmdLinePatientFlg && G_MenuWindowHooks().selectPatient2Hide)
            G_MenuWindowHooks().selectPatient2Hide();
    };
    Timer1->stop();
    G_ReDrawFlg = 0;
    G_SaveMesOutFlg = -1;
    m_patientId = G_PATIENT_ID;
    S_PatientLabels_Set(Lbl_PatientID, Lbl_PatientNM, Txt_PatientNM);

    S_SmbgGluWidths_Set(*VsFGrid01);
    {
        const QSignalBlocker block(Cmb_Kaiseki);
        Cmb_Kaiseki->clear();
        Cmb_Kaiseki->addItems({L_C_COMMON_ETC_WEEK_2, L_C_COMMON_ETC_MONTH_1, L_C_COMMON_ETC_MONTH_2, L_C_COMMON_ETC_MONTH_3,
                               L_C_COMMON_ETC_MONTH_4, L_C_COMMON_ETC_MONTH_5, L_C_COMMON_ETC_MONTH_6});
        Cmb_Kaiseki->setCurrentIndex(-1);
    }
    bool numeric = false;
    const int n = G_KAISEKI_KIKAN.trimmed().toInt(&numeric);
    if (!numeric || n < 0 || n > 6) {
        // The list has no such item: the opening ends here, without the lock.
        listHide();
        S_Error_Show(380, QStringLiteral("Invalid property value"));
        m_loading = false;
        return true;
    }
    // Choosing the stored analysis period runs the period choice; while the window opens it only
    // sets the period and makes the redisplay's checks, and the table is filled once below.
    Cmb_Kaiseki->setCurrentIndex(G_KAISEKI_KIKAN.trimmed().toInt());

    S_KaisekiPeriod_Set();
    S_SmbgGrid01_Init(*VsFGrid01);
    S_SmbgGrid02_Init(*VsFGrid02);
    // A table whose days were not read shows none; one that this PC does not hold would be left
    // out of another PC's delete question. Either opens nothing, after its one box: the read
    // first, so that a file that keeps readers out costs one wait and writes nothing.
    const bool opened = S_Grids_Fill() && F_PatientOpen_Record(m_patientId);
    m_loading = false;
    if (!opened) {
        S_PatientLists_Clear();
        m_unloaded = true; // nothing to give back
        return false;
    }
    S_SmbgGridMode_Set(*VsFGrid01, G_SMBG_GRID_MODE);
    listHide();
    Timer1->start();
    return true;
}

void Frm_SmbgDataDisp::S_KaisekiPeriod_Set()
{
    QDate start, end;
    S_SmbgPeriod_Get(G_LastMeasDate, G_KAISEKI_KIKAN.trimmed().toInt(), F_Today(), start, end);
    G_SmbgPeriodStart = start.toString(QStringLiteral("yyyyMMdd"));
    G_SmbgPeriodEnd = end.toString(QStringLiteral("yyyyMMdd"));
    ImDate_SDate->S_Date_Set(start);
    ImDate_EDate->S_Date_Set(end);
}

bool Frm_SmbgDataDisp::S_Grids_Fill()
{
    ++m_fillCount;
    const bool read = S_SmbgData_Load(*VsFGrid01);
    S_DayEditFlags_Init(m_blnGluEdited, VsFGrid01->rowCount());
    S_SmbgSummary_Set(*VsFGrid01, *VsFGrid02);
    return read;
}

void Frm_SmbgDataDisp::S_PatientLists_Clear()
{
    G_GluRows.clear();
    G_GluRowCount = 0;
    G_JikanPoints.clear();
    G_JikanPointCount = 0;
    G_GluDays.clear();
    G_GluDayCount = 0;
    G_HinkaiData.clear();
    G_HinkaiDataCount = 0;
}

void Frm_SmbgDataDisp::Cmb_Kaiseki_Click()
{
    const int chosen = Cmb_Kaiseki->currentIndex();
    if (m_loading) {
        G_KAISEKI_KIKAN = QString::number(chosen);
        S_KaisekiPeriod_Set();
        F_Requery_Check();
        m_kaisekiShown = chosen;
        return;
    }
    // A choice whose reload does not happen (a refused entry open in a cell, unsaved edits kept,
    // a period the checks refuse) changes nothing: the list, the setting, the period and its date
    // boxes stay with the rows the grid shows, which the graphs and printouts take.
    const QString kikan = G_KAISEKI_KIKAN, start = G_SmbgPeriodStart, end = G_SmbgPeriodEnd;
    const QDate startBox = ImDate_SDate->F_Date_Get(), endBox = ImDate_EDate->F_Date_Get();
    auto keep = [&] {
        {
            const QSignalBlocker block(Cmb_Kaiseki);
            Cmb_Kaiseki->setCurrentIndex(m_kaisekiShown);
        }
        G_KAISEKI_KIKAN = kikan;
        G_SmbgPeriodStart = start;
        G_SmbgPeriodEnd = end;
        ImDate_SDate->S_Date_Set(startBox);
        ImDate_EDate->S_Date_Set(endBox);
    };
    // The open entry first, before anything changes.
    if (!VsFGrid01->F_Edit_Commit()) {
        keep();
        return;
    }
    G_KAISEKI_KIKAN = QString::number(chosen);
    S_KaisekiPeriod_Set();
    const int fills = m_fillCount;
    Cmd_Requery_Click();
    if (m_fillCount == fills)
        keep();
    else
        m_kaisekiShown = chosen;
}

bool Frm_SmbgDataDisp::F_Requery_Check()
{
    if (G_LastMeasDate.isEmpty() && Timer1->isActive()) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return false;
    }
    const QDate endDate = ImDate_EDate->F_Date_Get();
    if (!endDate.isValid())
        return false;
    if (G_ReDrawFlg == -1
        && F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_02, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return false;
    const QDate startDate = ImDate_SDate->F_Date_Get();
    if (!startDate.isValid() || startDate > endDate) {
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_03, vbExclamation);
        ImDate_SDate->S_Date_Set(F_StoredDay_Get(G_SmbgPeriodStart));
        ImDate_EDate->S_Date_Set(F_StoredDay_Get(G_SmbgPeriodEnd));
        return false;
    }
    if (endDate > F_Today()) {
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_04, vbExclamation);
        ImDate_EDate->S_Date_Set(F_Today());
        ImDate_EDate->setFocus();
        return false;
    }
    return true;
}

void Frm_SmbgDataDisp::Cmd_Requery_Click()
{
    // The table shows its own patient's rows or none. A text being typed in a cell is taken (and
    // counts as unsaved) before the rows are read again; a refused one stops the reload.
    if (!m_loading && (!VsFGrid01->F_Edit_Commit() || !F_PatientCurrent_Check(m_patientId)))
        return;
    if (!F_Requery_Check())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    G_SmbgPeriodStart = ImDate_SDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd"));
    G_SmbgPeriodEnd = ImDate_EDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd"));
    S_SmbgGluWidths_Set(*VsFGrid01);
    // The current cell and the rows in view stay on their days, so that a click where the user
    // last looked lands on the day it showed there.
    T_Grid &g = *VsFGrid01;
    const QString currentDay = F_RowDay_Get(g.currentRow()), topDay = F_RowDay_Get(g.F_TopRow_Get());
    const int currentCol = g.currentColumn(), topHidden = g.F_TopRowHidden_Get(), across = g.horizontalScrollBar()->value();
    S_Grids_Fill();
    auto rowOf = [&](const QString &day) {
        for (int r = g.F_FixedRows_Get(); !day.isEmpty() && r < g.rowCount(); ++r)
            if (F_RowDay_Get(r) == day)
                return r;
        return -1;
    };
    if (const int r = rowOf(currentDay); r >= 0 && currentCol >= 0)
        g.S_Select(r, currentCol);
    if (const int r = rowOf(topDay); r >= 0)
        g.S_TopRow_Set(r, topHidden);
    g.horizontalScrollBar()->setValue(across);
    S_ButtonColor_Set(Cmd_Save, kBlue);
    G_ReDrawFlg = 0;
    QApplication::restoreOverrideCursor();
}

void Frm_SmbgDataDisp::Cmd_DispChange_Click()
{
    G_SMBG_GRID_MODE = F_SmbgGridMode_Next(G_SMBG_GRID_MODE);
    S_SmbgGridMode_Set(*VsFGrid01, G_SMBG_GRID_MODE);
}

void Frm_SmbgDataDisp::Timer1_Timer()
{
    if (G_ReDrawFlg != -1)
        return;
    const QColor now = Cmd_Save->property("BackColor").value<QColor>();
    S_ButtonColor_Set(Cmd_Save, now == F_VbColor(kBlue) ? kBlink : kBlue);
}

void Frm_SmbgDataDisp::Cmd_OutputCsv_Click()
{
    if (VsFGrid01->rowCount() < 3) {
        F_MsgBox(L_C_COMMON_ERR_NO_DATA_1, vbExclamation);
        return;
    }
    const QString name = QStringLiteral("SMBG_") + G_PATIENT_ID + QLatin1Char('_')
                         + F_Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".CSV");
    const QString path = F_FileSave_Dialog(QString(), name, F_CsvFilter_Get());
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString text = F_CsvMeasText_Get(ImDate_SDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd")),
                                           ImDate_EDate->F_Date_Get().toString(QStringLiteral("yyyyMMdd")));
    QString reason;
    const int error = F_FileWhole_Write(path, F_SysEncode(text + QStringLiteral("\r\n")), reason);
    QApplication::restoreOverrideCursor();
    if (!error)
        F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_05, vbInformation);
    else
        F_MsgBox(reason, vbExclamation);
}

void Frm_SmbgDataDisp::Cmd_InputCsv_Click()
{
    // The reload after the import must not meet a text still being typed in a cell.
    if (!VsFGrid01->F_Edit_Commit() || !F_PatientCurrent_Check(m_patientId))
        return;
    const QString path = F_FileOpen_Dialog(QString(), QString(), F_CsvFilter_Get());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_08 + F_NameId_Join(G_PATIENT_NM, G_PATIENT_ID) + QLatin1Char(' ')
                     + L_F_SMBG_DATA_DISP_D_MESSAGE_09,
                 vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    // After an import the table must show what is stored, so unsaved edits are given up first,
    // with the redisplay's question; keeping them would later write the stale rows over the import.
    if (G_ReDrawFlg == -1
        && F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_02, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    const auto &load = G_MenuWindowHooks().csvGluDataLoad;
    if (!load)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    load(path, m_patientId, 1);
    G_LastMeasDate = F_LastMeasDay_Get(m_patientId);
    QApplication::restoreOverrideCursor();
    if (G_LastMeasDate.isEmpty())
        return;
    S_KaisekiPeriod_Set();
    G_ReDrawFlg = 0;
    Cmd_Requery_Click();
}

void Frm_SmbgDataDisp::Cmd_SMBGGraphAll_Click() { S_GraphWindow_Open(G_MenuWindowHooks().smbgGraphAll); }

void Frm_SmbgDataDisp::Cmd_HinkaiData_Click() { S_Window_Open(G_MenuWindowHooks().hinkaiTable); }

void Frm_SmbgDataDisp::Cmd_SmbgGraphGluJK1_Click() { S_GraphWindow_Open(G_MenuWindowHooks().smbgGraphGluJK1); }

void Frm_SmbgDataDisp::Cmd_SmbgGraphGluJB1_Click() { S_GraphWindow_Open(G_MenuWindowHooks().smbgGraphGluJB1); }

void Frm_SmbgDataDisp::Cmd_SMBGGraphGluHG1_Click() { S_GraphWindow_Open(G_MenuWindowHooks().smbgGraphGluHG1); }

void Frm_SmbgDataDisp::Cmd_SMBGGraphGluWeek_Click() { S_GraphWindow_Open(G_MenuWindowHooks().smbgGraphGluWeek); }

void Frm_SmbgDataDisp::Cmd_OtherData_Click() { S_Window_Open(G_MenuWindowHooks().otherData); }

void Frm_SmbgDataDisp::Cmd_Weight_Click() { S_Window_Open(G_MenuWindowHooks().smbgGraphWeight); }

bool Frm_SmbgDataDisp::Cmd_Print_Click()
{
    if (G_PRINTER_NAME.isEmpty()) {
        F_MsgBox(L_C_COMMON_ERR_NO_PRINTER_1, vbExclamation);
        return false;
    }
    if (F_NoData())
        return false;
    // The table stays disabled until its report leaves the preview or the printer.
    return F_Print_Run(QStringLiteral("Frm_SmbgDataDisp"), G_MenuWindowHooks().dayTablePrint);
}

void Frm_SmbgDataDisp::Cmd_EditPatient_Click()
{
    if (!G_MenuWindowHooks().editPatient || !VsFGrid01->F_Edit_Commit() || !F_PatientCurrent_Check(m_patientId))
        return;
    // An editor that could not open has said why; the reload would wait for the same lock again.
    bool opened = false;
    G_MenuWindowHooks().editPatient(1, &opened);
    if (opened)
        Cmd_Requery_Click();
}

void Frm_SmbgDataDisp::Cmd_EditMaster_Click()
{
    if (!G_MenuWindowHooks().editMaster || !VsFGrid01->F_Edit_Commit())
        return;
    bool opened = false;
    G_MenuWindowHooks().editMaster(1, &opened);
    if (!opened)
        return; // it said why; nothing changed
    // The analysis period may have changed: choosing it runs the period choice and the redisplay.
    const int period = G_KAISEKI_KIKAN.trimmed().toInt();
    if (period >= 0 && period < Cmb_Kaiseki->count() && period != Cmb_Kaiseki->currentIndex())
        Cmb_Kaiseki->setCurrentIndex(period);
    else
        Cmd_Requery_Click();
}

QString Frm_SmbgDataDisp::F_RowDay_Get(int row) const { return F_GridRowDay_Get(*VsFGrid01, row); }

void Frm_SmbgDataDisp::S_HeaderToolTip_Set()
{
    const int row = VsFGrid01->F_MouseRow_Get(), col = VsFGrid01->F_MouseCol_Get();
    if (row < 0 || row > 1)
        return; // over the data rows the tool tip stays
    static const QString *popups[] = {
        &L_POPUP_SMBG_DATA_DISP_D_POPUP_01, &L_POPUP_SMBG_DATA_DISP_D_POPUP_02, &L_POPUP_SMBG_DATA_DISP_D_POPUP_03,
        &L_POPUP_SMBG_DATA_DISP_D_POPUP_04, &L_POPUP_SMBG_DATA_DISP_D_POPUP_05, &L_POPUP_SMBG_DATA_DISP_D_POPUP_06,
        &L_POPUP_SMBG_DATA_DISP_D_POPUP_07, &L_POPUP_SMBG_DATA_DISP_D_POPUP_08, &L_POPUP_SMBG_DATA_DISP_D_POPUP_09,
        &L_POPUP_SMBG_DATA_DISP_D_POPUP_10, &L_POPUP_SMBG_DATA_DISP_D_POPUP_11, &L_POPUP_SMBG_DATA_DISP_D_POPUP_12,
        &L_POPUP_SMBG_DATA_DISP_D_POPUP_13, &L_POPUP_SMBG_DATA_DISP_D_POPUP_14, &L_POPUP_SMBG_DATA_DISP_D_POPUP_15,
        &L_POPUP_SMBG_DATA_DISP_D_POPUP_16, &L_POPUP_SMBG_DATA_DISP_D_POPUP_17};
    QString tip;
    if (row == 1 && col >= 0 && col <= 16)
        tip = *popups[col];
    else if (row == 0 && (col == 7 || col == 8 || col == 16))
        tip = *popups[col];
    VsFGrid01->S_ToolTipText_Set(tip);
}

void Frm_SmbgDataDisp::Form_Unload(short &cancel)
{
    // A text being typed in a cell counts as an edit; a refused one keeps the window open on it.
    if (!VsFGrid01->F_Edit_Commit()) {
        cancel = -1;
        return;
    }
    if (G_ReDrawFlg == -1
        && F_MsgBox(L_F_SMBG_DATA_DISP_D_MESSAGE_01, vbYesNo | vbQuestion | vbDefaultButton2) == vbNo) {
        cancel = -1;
        return;
    }
    // The windows that hang on this table go first, each through its own closing steps. One that
    // the user keeps (its unsaved changes) keeps this table open too, so that both stay on their
    // patient; so does a box standing in one of them.
    if (!F_PatientWindows_Unload(PW_DAYTABLE_CLOSE)) {
        cancel = -1;
        return;
    }
    Timer1->stop();
    S_MasterColumn_Update(QStringLiteral("SMBG_GRID_MODE"), G_SMBG_GRID_MODE);
    // From here on every step runs even when one before it failed: a failing step (a write that
    // another PC's lock or a read-only folder refuses) shows its error and the next one runs, so
    // that the patient list always comes back and the program never stays without a window.
    auto step = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const ProgramEnd &) {
            throw;
        } catch (...) {
            S_HandledError_Show();
        }
    };
    G_LastDoctorDate = G_LastMeasDate;
    G_LAST_METER_DATE.clear();
    G_LAST_METER_TIME.clear();
    // The lists go with their counts, so that no reader walks past an emptied list.
    S_PatientLists_Clear();
    step([] { S_PatientLock_Clear(); });
    m_unloaded = true;
    if (G_CmdLinePatientFlg)
        S_Program_End();
    const MenuWindowHooks &h = G_MenuWindowHooks();
    if (G_AutoDispPatientId.isEmpty() && !G_AutoPrintFlg) {
        step([] { S_SelectPatient_DateUpd(); });
        step([&h] {
            if (h.selectPatient2Return)
                h.selectPatient2Return();
        });
    } else if (!G_AutoDispPatientId.isEmpty()) {
        step([&h] {
            if (h.selectPatient2Unload)
                h.selectPatient2Unload();
        });
    }
}

bool Frm_SmbgDataDisp::F_Unload()
{
    if (!m_unloaded) {
        short cancel = 0;
        Form_Unload(cancel);
        if (cancel)
            return false;
    }
    FormUnload<Frm_SmbgDataDisp>();
    return true;
}

void Frm_SmbgDataDisp::Cmd_Close_Click() { close(); }

void Frm_SmbgDataDisp::closeEvent(QCloseEvent *e)
{
    if (m_unloaded) {
        e->accept();
        return;
    }
    short cancel = 0;
    // The edge of the close: ending the program (a patient given on the command line) or a
    // failure leaves no exception for Qt's frames.
    if (!F_Handler_Run(QStringLiteral("Frm_SmbgDataDisp"), [&] { Form_Unload(cancel); }) && !m_unloaded)
        cancel = -1;
    if (cancel) {
        e->ignore();
        return;
    }
    e->accept();
    FormUnloadLater(this);
}
