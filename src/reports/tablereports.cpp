/*
 * Prints two on-screen tables as reports: the day table with its summary and time-zone legend, and
 * the meter readings with their statistics. Both fill the shared document from F_PrintDoc in the
 * same order: page setup, device and header text, StartDoc, tables between StartTable and
 * EndTable, EndDoc, and S_PrintPage_End for the result. The day table first gets a layout from
 * display mode, language and memo width, and that layout then drives headings, body and colours,
 * which keeps them aligned.
 */
#include "reports/tablereports.h"

#include "daytable/smbgdatadisp.h"
#include "frame/globals.h"
#include "frame/grid.h"
#include "frame/language.h"
#include "frame/units.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "readings/hinkaidatadisp.h"
#include "records/carriers.h"
#include "reports/printblocks.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/reportdoc.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QLabel>
#include <QTableWidget>
#include <algorithm>

namespace {


// &HBBGGRR of a colour.

// The heading of a day-grid column in display mode `mode`.
QString dayHeading(int col, const QString &mode)
{
    // Ordered by grid column, not by text number: column 2 takes zoneNames[1], the text numbered
    // 7.
    const QString zoneNames[8] = {L_C_COMMON_TZ_NAME_4, L_C_COMMON_TZ_NAME_7, L_C_COMMON_TZ_NAME_5,
                              L_C_COMMON_TZ_NAME_8, L_C_COMMON_TZ_NAME_6, L_C_COMMON_TZ_NAME_9,
                              L_F_SMBG_DATA_DISP_D_COL1_07_1, L_F_SMBG_DATA_DISP_D_COL1_08_1};
    const QString meals[3] = {L_F_SMBG_DATA_DISP_D_COL1_02_1, L_F_SMBG_DATA_DISP_D_COL1_03_1,
                              L_F_SMBG_DATA_DISP_D_COL1_04_1};
    const QString amounts[3] = {L_F_SMBG_DATA_DISP_D_Col1_10_2, L_F_SMBG_DATA_DISP_D_Col1_10_3,
                                L_F_SMBG_DATA_DISP_D_Col1_10_4};
    // The tests run upwards and rely on the earlier ones having returned: column 10 fails col <=
    // 8, passes col <= 11 and takes meals[1]. A column above 18 falls through to the last heading.
    if (col == 0)
        return L_F_SMBG_DATA_DISP_D_COL1_01_1;
    if (col <= 8)
        return zoneNames[col - 1];
    if (col <= 11)
        return L_C_COMMON_ETC_INSULIN_1 + QStringLiteral("  ") + meals[col - 9] + QLatin1Char(' ');
    if (col == 12)
        return mode == QLatin1String("1") ? L_C_COMMON_ETC_INSULIN_1 + QLatin1Char(' ') + L_F_SMBG_DATA_DISP_D_COL1_07_1
                                          : L_C_COMMON_ETC_INSULIN_1 + QStringLiteral("  ") + L_F_SMBG_DATA_DISP_D_COL1_07_1 + QLatin1Char(' ');
    if (col <= 15)
        return L_F_SMBG_DATA_DISP_D_Col1_10_1 + QStringLiteral("\r\n") + amounts[col - 13];
    if (col == 16)
        return L_F_SMBG_DATA_DISP_D_COL1_11_1;
    if (col == 17)
        return L_F_SMBG_DATA_DISP_D_COL1_12_1;
    if (col == 18)
        return mode == QLatin1String("0") ? QString(13, QLatin1Char(' ')) + L_F_SMBG_DATA_DISP_D_COL1_13_1
                                          : L_F_SMBG_DATA_DISP_D_COL1_13_1;
    return L_F_SMBG_DATA_DISP_D_COL1_14_1;
}

// The colour set on the cell itself, or the grid's default for that place when the cell has none.
QColor cellBack(const T_Grid &g, int row, int col)
{
    const QColor c = g.F_CellBackColor_Get(row, col);
    return c.isValid() ? c : g.F_DefaultBackColor_Get(row, col);
}

} // namespace

// An empty layout gives an empty text rather than a lone semicolon; two columns give a form such
// as ^+1200|>+650;
QString T_DayTableLayout::Format() const
{
    return descriptors.isEmpty() ? QString() : descriptors.join(QLatin1Char('|')) + QLatin1Char(';');
}

// The mode picks widths and colour pairs, then one pass over the widths builds the column lists.
// gridColumns and descriptors grow together, so entry n of one belongs to entry n of the other.
// `jp` and `memoShown` count together in mode 0, `jp` alone in mode 2, neither in modes 1 and 3.
T_DayTableLayout F_DayTableLayout_Get(const QString &mode, bool jp, bool memoShown)
{
    // Descriptors of the groups: date, each slot, each insulin, each meal amount, exercise,
    // weight, memo, comment; an empty text leaves the group out.
    struct Widths {
        const char *date, *slot, *insulin, *meal, *exercise, *weight, *memo, *comment;
    };
    // The pointers start as null, so an unknown mode must return before `add` looks at one.
    Widths w{};
    T_DayTableLayout l;
    auto range = [&l](int g1, int g2, int t1) {
        for (int g = g1; g <= g2; ++g)
            l.colours.append({g, t1 + g - g1});
    };
    if (mode == QLatin1String("0") && jp && memoShown) {
        w = {"^+1200", ">+420", ">+480", "^+420", "^+420", ">+600", "<+3100", "<+3100"};
        range(0, 19, 1);
    } else if (mode == QLatin1String("0")) {
        // The empty memo text drops grid column 18 and makes the comment table column 19. The
        // colours stop at grid column 17, which still stands at table column 18.
        w = {"^+1200", ">+540", ">+720", "^+660", "^+660", ">+620", "", "<+3140"};
        range(0, 17, 1);
    } else if (mode == QLatin1String("1")) {
        w = {"^+1200", ">+420", ">+480", "^+420", "^+420", "^+600", "", "<+6200"};
        range(0, 17, 1);
    } else if (mode == QLatin1String("2") && jp) {
        // Leaves grid columns 0 to 8, 17 and 19, so the weight becomes table column 10.
        w = {"^+1200", ">+420", "", "", "", ">+600", "", "<+9800"};
        range(0, 8, 1);
    } else if (mode == QLatin1String("2")) {
        w = {"^+1200", ">+650", "", "", "", ">+620", "", "<+7600"};
        range(0, 8, 1);
        range(10, 10, 10); // the second insulin's light yellow lands on the weight
    } else if (mode == QLatin1String("3")) {
        w = {"^+1200", ">+420", "", "", "", ">+600", "<+5000", "<+5000"};
        range(0, 8, 1);
        range(10, 10, 11); // and here on the memo
    } else {
        return l;
    }
    auto add = [&l](int g1, int g2, const char *d) {
        if (*d)
            for (int g = g1; g <= g2; ++g) {
                l.gridColumns.append(g);
                l.descriptors.append(QString::fromLatin1(d));
            }
    };
    // These calls must stay in ascending grid order: the place in the lists is the table column
    // that the colour pairs above count on.
    add(0, 0, w.date);
    add(1, 8, w.slot);
    add(9, 12, w.insulin);
    add(13, 15, w.meal);
    add(16, 16, w.exercise);
    add(17, 17, w.weight);
    add(18, 18, w.memo);
    add(19, 19, w.comment);
    return l;
}

QString F_DayRowHeight_Get(const QString &memo, const QString &comment)
{
    // Adding 43 before the division rounds up: 45 bytes give 44 / 44 = 1 step and 0.24in, 100
    // bytes give 99 / 44 = 2 steps and 0.34in. From 441 bytes on the height stays at 1.14in.
    const qint64 bytes = std::max<qint64>(F_ByteLen_Get(memo), F_ByteLen_Get(comment));
    const qint64 steps = bytes <= 44 ? 0 : std::min<qint64>(10, (bytes - 44 + 43) / 44);
    return QStringLiteral("%1in").arg(0.14 + 0.10 * double(steps), 0, 'f', 2);
}

bool S_SmbgList_Print()
{
    if (!FormLoaded<Frm_SmbgDataDisp>())
        throw RunTimeError(91, QStringLiteral("The day table is not open."));
    const Frm_SmbgDataDisp &w = FormOf<Frm_SmbgDataDisp>();
    const T_Grid &grid = *w.VsFGrid01;
    S_PrintPage_Setup(0);
    T_ReportDoc &doc = F_PrintDoc();
    doc.Device = G_PRINTER_NAME;
    doc.HeaderText = F_ReportHeader_Get(L_C_COMMON_HEADER_NAME_1, w.Lbl_PatientID->text(), w.Lbl_PatientNM->text(),
                                        F_PeriodDay_Text(G_SmbgPeriodStart), F_PeriodDay_Text(G_SmbgPeriodEnd), false);
    doc.StartDoc();
    doc.TableBorderSetting = 1;
    doc.Font.Size = 7;
    doc.CurrentY = 1800;

    // A display mode the day table does not know prints as the full layout rather than no days.
    QString mode = G_SMBG_GRID_MODE.trimmed();
    if (F_DayTableLayout_Get(mode, true, true).gridColumns.isEmpty())
        mode = QStringLiteral("0");
    // A memo column of width 0 counts as hidden. This changes the layout in mode 0 of a Japanese
    // report; the other cases ignore it.
    const T_DayTableLayout layout = F_DayTableLayout_Get(mode, F_JapaneseReport(), grid.F_ColWidth_Get(18) != 0);
    QStringList header;
    for (int c : layout.gridColumns)
        header << dayHeading(c, mode);
    QVector<QStringList> body;
    QStringList heights;
    // The first two grid rows are skipped, as the headings come from dayHeading. Grid row r
    // becomes body entry r - 2 and table row r - 1, with the header as table row 0.
    for (int r = 2; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c : layout.gridColumns)
            row << grid.F_Text_Get(r, c);
        body << row;
        heights << F_DayRowHeight_Get(grid.F_Text_Get(r, 18), grid.F_Text_Get(r, 19));
    }
    doc.StartTable();
    doc.AddTableCells(layout.Format(), header, body, kTableHeaderShade);
    doc.TableCell(T_TableSetting::Other, 0, 1, 0, 20, 7);
    doc.TableCell(T_TableSetting::RowHeight, 0, 1, 0, 20, QStringLiteral("0.24in"));
    for (int k = 0; k < heights.size(); ++k)
        doc.TableCell(T_TableSetting::RowHeight, k + 1, 1, k + 1, 20, heights.at(k));
    // The colour may come from a column that is not printed: in mode 2 grid column 10 is left out,
    // yet its back colour goes to table column 10.
    for (int r = 2; r < grid.rowCount(); ++r)
        for (const auto &[g, t] : layout.colours)
            doc.TableCell(T_TableSetting::BackColor, r - 1, t, r - 1, t, F_VbColor_Get(cellBack(grid, r, g)));
    doc.EndTable();
    doc.CurrentY += 200;
    // Summary and legend are placed from CurrentY, so their order matters: the legend starts 200
    // below the place where the summary leaves it.
    S_SummaryTable_Print(*w.VsFGrid02, false);
    S_TimeZoneLegend_Print(6800, int(doc.CurrentY) + 200, 6);
    doc.EndDoc();
    return S_PrintPage_End();
}

bool S_HinkaiList_Print(QWidget *readingsWidget, QWidget *statisticsWidget)
{
    // The cast gives null for a null pointer as well as for another widget type, so the test below
    // covers both.
    const auto *readings = qobject_cast<const QTableWidget *>(readingsWidget);
    const auto *statistics = qobject_cast<const QTableWidget *>(statisticsWidget);
    if (!readings || !statistics || !FormLoaded<Frm_HinkaiDataDisp>())
        throw RunTimeError(91, QStringLiteral("The meter readings window is not open."));
    const Frm_HinkaiDataDisp &w = FormOf<Frm_HinkaiDataDisp>();
    auto text = [](const QTableWidget *g, int r, int c) {
        const QTableWidgetItem *it = g->item(r, c);
        return it ? it->text() : QString();
    };
    S_PrintPage_Setup(0);
    T_ReportDoc &doc = F_PrintDoc();
    doc.Device = G_PRINTER_NAME;
    doc.HeaderText = F_ReportHeader_Get(L_F_HINKAI_DATA_DISP_MESSAGE_01 + QLatin1Char(' ') + L_C_COMMON_HEADER_NAME_1,
                                        w.Lbl_PatientID->text(), w.Lbl_PatientNM->text(),
                                        F_PeriodDay_Text(G_HinkaiPeriodStart), F_PeriodDay_Text(G_HinkaiPeriodEnd), false);
    doc.StartDoc();
    doc.TableBorderSetting = 1;
    doc.Font.Size = F_TableRowFont_Size();

    // The ten descriptors and ten headings line up with `printed` when one of the grid's first ten
    // columns is hidden: nine visible ones plus column 10.
    const QString format = QStringLiteral("^+1600|^+600|^+800|+>1300|^+1100|^+1100|^+1500|^+1100|^+1100|^+1660;");
    const QStringList header = {L_F_SMBG_DATA_DISP_D_COL1_01_1, L_F_DATA_RECEIVE_2_GRID_02, L_F_DATA_RECEIVE_2_GRID_07,
                                L_F_HINKAI_DATA_DISP_COL_1_02,  L_F_HINKAI_DATA_DISP_COL_1_04, L_F_HINKAI_DATA_DISP_COL_1_05,
                                L_F_HINKAI_DATA_DISP_COL_1_06,  L_F_HINKAI_DATA_DISP_COL_1_07, L_F_HINKAI_DATA_DISP_COL_1_08,
                                L_F_HINKAI_DATA_DISP_COL_1_09};
    QVector<int> printed;
    for (int c = 0; c < 10; ++c)
        if (!readings->isColumnHidden(c))
            printed << c;
    printed << 10;
    // The readings window keeps its headings in the grid's header: its rows are the readings alone.
    const double top = doc.CurrentY + 300;
    const int rows = readings->rowCount();
    // 65 rows make pages of rows 0 to 29, 30 to 59 and 60 to 64. With no rows the loop does not
    // run and the statistics table is printed alone.
    for (int first = 0; first < rows; first += 30) {
        if (first > 0)
            doc.NewPage();
        // Set again after NewPage, so that the readings start at the same height on each page.
        doc.CurrentY = top;
        doc.MarginLeft = 1200;
        const int last = std::min(rows - 1, first + 29);
        QVector<QStringList> body;
        for (int r = first; r <= last; ++r) {
            QStringList row;
            for (int c : printed)
                row << text(readings, r, c);
            body << row;
        }
        doc.StartTable();
        doc.AddTableCells(format, header, body, kTableHeaderShade);
        doc.TableCell(T_TableSetting::RowHeight, 0, 1, 0, 10, QStringLiteral("0.34in"));
        doc.TableCell(T_TableSetting::RowHeight, 1, 1, body.size(), 10, QStringLiteral("0.14in"));
        for (int r = first; r <= last; ++r)
            for (int k = 0; k < printed.size(); ++k) {
                const QTableWidgetItem *it = readings->item(r, printed.at(k));
                if (!it)
                    continue;
                const int tr = r - first + 1, tc = k + 1;
                // A brush without a style means the window gave the cell no colour. Passing it on
                // would print the brush's default black instead of the table's own colour.
                if (it->background().style() != Qt::NoBrush)
                    doc.TableCell(T_TableSetting::BackColor, tr, tc, tr, tc, F_VbColor_Get(it->background().color()));
                if (it->foreground().style() != Qt::NoBrush)
                    doc.TableCell(T_TableSetting::ForeColor, tr, tc, tr, tc, F_VbColor_Get(it->foreground().color()));
                doc.TableCell(T_TableSetting::FontBold, tr, tc, tr, tc, it->font().bold());
            }
        doc.EndTable();
    }

    doc.MarginLeft = 1200;
    // A fixed place on the last readings page, whatever its row count. The starting height, the
    // row height and the thirty rows have to leave room above it.
    doc.CurrentY = 9000;
    QVector<QStringList> stats;
    for (int r = 0; r < statistics->rowCount(); ++r)
        stats << QStringList{text(statistics, r, 0), text(statistics, r, 1)};
    doc.StartTable();
    doc.AddTableCells(G_Language == QLatin1String("Polish") ? QStringLiteral("^+1000|<+3600;") : QStringLiteral("^+1000|<+3000;"),
                      {QString(), QString(12, QLatin1Char(' ')) + L_F_SMBG_DATA_DISP_D_COL2_01_1}, stats, kTableHeaderShade);
    doc.TableCell(T_TableSetting::RowHeight, 0, 1, 0, 2, QStringLiteral("0.24in"));
    doc.TableCell(T_TableSetting::RowHeight, 1, 1, stats.size(), 2, QStringLiteral("0.14in"));
    doc.EndTable();
    doc.EndDoc();
    return S_PrintPage_End();
}
