// The other-data item's printout (value tables of 44 rows a page, the graph on the last page, the
// grid as it shows, the period last shown) and the weight graph's page, read back from the
// document and from the PDF.
#include "common/pdftext.h"
#include "common/recordsfixture.h"

#include "app/windows_print.h"
#include "frame/canvaswidget.h"
#include "frame/grid.h"
#include "frame/language.h"
#include "otherdata/otherdata.h"
#include "otherdata/weightgraph.h"
#include "platform/clock.h"
#include "platform/dateinput.h"
#include "platform/forms.h"
#include "records/carriers.h"
#include "records/patient.h"
#include "frame/locale_format.h"
#include "reports/printer.h"
#include "reports/printpage.h"
#include "reports/printpreview.h"
#include "reports/printsystem.h"
#include "reports/reportdoc.h"
#include "uitexts/uitexts_gen.h"

#include <QLabel>
#include <QPainterPath>
#include <QTest>

using namespace pdftext;

namespace {

// Item 2 of patient P1, "HbA1c", with `n` values on consecutive days from 2024/01/01.
bool item(int n)
{
    T_OtherSettings s;
    s.Name = "HbA1c";
    s.Unit = "%";
    s.YMin = "0";
    s.YMax = "12";
    T_OtherInfo t;
    if (!F_OtherInfo_Save("P1", 2, s, t))
        return false;
    for (int k = 0; k < n; ++k)
        if (!RecordsDb::exec("INSERT INTO " + F_OtherTable_Get(2) + " (PATIENT_ID, MEAS_DAY, D01, B01) VALUES (?, ?, ?, ?)",
                             {"P1", QDate(2024, 1, 1).addDays(k).toString("yyyyMMdd"), QString::number(5 + k % 30 / 10.0),
                              k % 7 ? QString() : QStringLiteral("note %1").arg(k)}))
            return false;
    return true;
}

struct Table {
    QVector<QStringList> rows; // row 0 the header
    QVector<QRectF> firstCells;
    QVector<int> aligns;       // of the header row's cells, then the first value row's
};

// The table cells of one page, by row (cells sorted by top, then left).
Table cells(const T_ReportPage &p)
{
    QMap<double, QMap<double, const T_ReportItem *>> byRow;
    for (const T_ReportItem &i : p.items)
        if (i.kind == T_ReportItem::Cell)
            byRow[i.rect.top()][i.rect.left()] = &i;
    Table t;
    for (const auto &row : byRow) {
        QStringList texts;
        for (const T_ReportItem *c : row)
            texts << c->text;
        t.rows << texts;
        t.firstCells << row.first()->rect;
        if (t.rows.size() <= 2)
            for (const T_ReportItem *c : row)
                t.aligns << (c->align & Qt::AlignHorizontal_Mask);
    }
    return t;
}

QList<QRectF> pictures(const T_ReportPage &p)
{
    QList<QRectF> out;
    for (const T_ReportItem &i : p.items)
        if (i.kind == T_ReportItem::Picture)
            out << i.rect;
    return out;
}

QStringList gridRow(const T_Grid *g, int r) { return {g->F_Text_Get(r, 0), g->F_Text_Get(r, 1), g->F_Text_Get(r, 2)}; }

} // namespace

class OtherPrintTests : public QObject {
    Q_OBJECT
    RecordsDb db;
    std::unique_ptr<QTemporaryDir> out;
    T_PrintSystemStandIn *printers = nullptr;

    Frm_OtherData &open()
    {
        Frm_OtherData &w = FormOf<Frm_OtherData>();
        w.show();
        return w;
    }
    const T_ReportDoc &doc() { return FormOf<Frm_PrintPreview>().VSPrinter1; }

private slots:
    void initTestCase() { S_PrintWindows_Register(); }
    void init()
    {
        QVERIFY(db.open());
        QVERIFY(RecordsDb::patient("P1"));
        testkit::S_BuiltinTexts_Restore();
        Clock_Set(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
        G_PATIENT_ID = "P1";
        G_PATIENT_NM = "Taro";
        G_PERIOD_CHAR_1 = QStringLiteral("～");
        out = std::make_unique<QTemporaryDir>();
        auto s = std::make_unique<T_PrintSystemStandIn>(QStringList{"Office"}, "Office", out->path());
        printers = s.get();
        S_PrintSystem_Set(std::move(s));
        G_PRINTER_NAME = "Office";
        G_PRINT_PREVIEW = "1";
        G_PRINT_COUNT = "1";
    }
    void cleanup()
    {
        FormUnload<Frm_PrintPreview>();
        MsgBoxScript::clear();
        if (FormLoaded<Frm_OtherData>()) {
            MsgBoxScript::answer(vbYes); // close without saving
            FormClose<Frm_OtherData>();
        }
        FormUnload<Frm_SmbgGraphWeight>();
        QCoreApplication::processEvents();
        S_PrintSystem_Set(nullptr);
        db.close();
        Clock_Reset();
        G_PRINTER_NAME.clear();
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("44") << 44 << QList<int>{44};
        QTest::newRow("45") << 45 << QList<int>{44, 1};
        QTest::newRow("100") << 100 << QList<int>{44, 44, 12};
    }
    // Every 44 rows fill a page of their own; the rest and the graph stand on the last page. Full
    // tables have rows of 0.14in throughout, the last table a header of 0.24in.
    void pageBreaks()
    {
        QFETCH(int, values);
        QFETCH(QList<int>, rowsPerPage);
        QVERIFY(item(values));
        Frm_OtherData &w = open();
        QVERIFY(w.Cmd_Print_Click(2));
        QVERIFY(doc().IsDocEnded());
        QCOMPARE(doc().PageCount(), rowsPerPage.size());
        QVERIFY(!doc().Portrait);
        const T_Grid *g = w.VsFGrid01[2];
        int next = 2;
        for (int p = 0; p < rowsPerPage.size(); ++p) {
            const Table t = cells(doc().Pages()[p]);
            const bool last = p + 1 == rowsPerPage.size();
            QCOMPARE(t.rows.size(), rowsPerPage[p] + 1);
            QCOMPARE(t.rows[1], gridRow(g, next));
            next += rowsPerPage[p];
            QCOMPARE(t.firstCells[0].height(), last && rowsPerPage[p] < 44 ? 0.24 * 1440 : 0.14 * 1440);
            QCOMPARE(t.firstCells[1].height(), 0.14 * 1440);
            QCOMPARE(t.firstCells[0].width(), 1600.0);
            QCOMPARE(pictures(doc().Pages()[p]),
                     last ? QList<QRectF>{QRectF(6500, 5900, 9900, 4950)} : QList<QRectF>{});
        }
        QCOMPARE(next, g->rowCount());
        if (values != 100)
            return;

        // The PDF: the header on every page, the 45th value heading page 2, the graph on page 3.
        const QString pdf = out->filePath("other.pdf");
        QVERIFY(FormOf<Frm_PrintPreview>().PS_MakePdf(pdf));
        QCOMPARE(pages(pdf), 3);
        for (int p = 1; p <= 3; ++p) {
            const QList<Word> ws = words(pdf, p);
            const Word *title = find(ws, "HbA1c");
            QVERIFY(title && qAbs(title->x1 - 55) < 2);
            QVERIFY(find(ws, L_C_COMMON_HEADER_NAME_1 + "/" + L_C_COMMON_HEADER_NAME_2));
            QVERIFY(find(ws, L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1 + "2024/01/01"));
            QVERIFY(find(ws, "2024/04/09"));
            const Word *date = find(ws, L_F_OTHER_DATA_HEADER_04 + "2024/05/31");
            QVERIFY(date && qAbs(date->y1 - title->y1) < 3);
        }
        const QList<Word> page2 = words(pdf, 2); // the word found points into this list
        const Word *first = findIn(page2, g->F_Text_Get(46, 0).left(10));
        QVERIFY(first);
        QVERIFY(qAbs(first->y1 - 1800.0 / 20) < 30); // at the top of the body
        const QImage img = pageImage(pdf, 72, 3);
        QVERIFY(inked(img, 72, 6500, 5900, 16400, 10850) > 0.02);
        QCOMPARE(inked(img, 72, 6500, 11000, 16400, 11300), 0.0);
    }

    void asShown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("dateAlign");
        QTest::addColumn<QString>("remarkTitle");
        QTest::newRow("Japanese") << "Japanese" << int(Qt::AlignHCenter) << QString(10, ' ') + "備考";
        QTest::newRow("English") << "English" << int(Qt::AlignLeft) << "備考";
    }
    // The rows as the grid shows them, unsaved edits included and a remark holding the table
    // separators kept whole; the header's period is the one last shown, not the boxes' edits.
    void asShown()
    {
        QFETCH(QString, language);
        QFETCH(int, dateAlign);
        QFETCH(QString, remarkTitle);
        G_Language = language;
        QVERIFY(item(3));
        Frm_OtherData &w = open();
        T_Grid *g = w.VsFGrid01[2];
        g->S_Text_Set(3, 1, "9.9");
        g->S_Text_Set(4, 2, "a|b;c");
        w.ImDate_SDate[2]->S_Date_Set(QDate(2023, 6, 1));
        QVERIFY(w.Cmd_Print_Click(2));
        const Table t = cells(doc().Pages()[0]);
        QCOMPARE(t.rows.size(), 4);
        QCOMPARE(t.rows[0], (QStringList{"日付", "測定値", remarkTitle}));
        QCOMPARE(t.rows[2], gridRow(g, 3));
        QCOMPARE(t.rows[2][1], QStringLiteral("9.9"));
        QCOMPARE(t.rows[3][2], QStringLiteral("a|b;c"));
        QCOMPARE(t.aligns.mid(3), (QList<int>{dateAlign, int(Qt::AlignRight), int(Qt::AlignLeft)}));
        const QString header = doc().Pages()[0].header;
        QVERIFY2(header.contains(L_F_SMBG_DATA_DISP_D_LBL_PERIOD_1 + "2024/01/01 ～ 2024/01/03||"), qPrintable(header));
        QCOMPARE(header.section("\r\n", 0, 0), QStringLiteral("HbA1c データ表/時系列グラフ"));
        QVERIFY(header.contains(L_F_OTHER_DATA_HEADER_01 + "P1  " + L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02 + "Taro" +
                                (language == "Japanese" ? " 様" : "") + "   "));
    }

    // The values' rows keep room above and below their texts (the Japanese interface's 10 points
    // once filled the rows of 0.14in from border to border); the rows stay 44 a page.
    void rowsKeepRoomAroundTheirTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("size");
        QTest::newRow("Japanese") << "Japanese" << "ＭＳ Ｐゴシック" << 10;
        QTest::newRow("English") << "English" << "Tahoma" << 8;
    }
    void rowsKeepRoomAroundTheirTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, font);
        QFETCH(int, size);
        const testkit::LanguageFont keep(language, font, size);
        QVERIFY(item(10));
        open();
        QVERIFY(FormOf<Frm_OtherData>().Cmd_Print_Click(2));
        int checked = 0;
        for (const T_ReportItem &c : doc().Pages()[0].items) {
            if (c.kind != T_ReportItem::Cell || c.text.trimmed().isEmpty() || c.rect.height() > 0.2 * 1440)
                continue; // the header row is taller
            // The text's outlines where the cell draws it: centred in the cell within its insets.
            const QFont f = F_ReportFont_Get(c.font);
            const QFontMetricsF fm(f);
            const QRectF line = fm.boundingRect(c.rect.adjusted(40, 0, -40, 0), c.align | Qt::TextWordWrap, c.text);
            QPainterPath outline;
            outline.addText(QPointF(line.left(), line.top() + fm.ascent()), f, c.text);
            const QRectF ink = outline.boundingRect();
            QVERIFY2(ink.top() >= c.rect.top() + 15 && ink.bottom() <= c.rect.bottom() - 15,
                     qPrintable(QStringLiteral("\"%1\" from %2 to %3 in a row from %4 to %5")
                                    .arg(c.text).arg(ink.top()).arg(ink.bottom()).arg(c.rect.top()).arg(c.rect.bottom())));
            QCOMPARE(c.rect.height(), 0.14 * 1440);
            ++checked;
        }
        QCOMPARE(checked, 10 * 3 - 8); // dates, values and two remarks
    }

    // Stored values whose rows were all deleted in the grid: the header and the graph only. The
    // graph is 110 % of the canvas as it stands, enlarged too. Typed rows without a stored value
    // print nothing.
    void edges()
    {
        QVERIFY(item(2));
        T_OtherSettings s;
        s.Name = "BP";
        s.Unit = "mmHg";
        s.YMin = "0";
        s.YMax = "200";
        T_OtherInfo t;
        QVERIFY(F_OtherInfo_Save("P1", 4, s, t));
        Frm_OtherData &w = open();
        w.VsFGrid01[2]->S_Rows_Set(2);
        w.DrawGraph_Jikei_DblClick(2);
        QVERIFY(w.Cmd_Print_Click(2));
        QCOMPARE(doc().PageCount(), 1);
        QVERIFY(cells(doc().Pages()[0]).rows.isEmpty());
        QCOMPARE(pictures(doc().Pages()[0]), QList<QRectF>{QRectF(6500, 5900, 12672, 6336)});

        FormUnload<Frm_PrintPreview>();
        w.Cmd_DataAdd_Click(4);
        w.VsFGrid01[4]->S_Text_Set(2, 1, "120");
        MsgBoxScript::clear();
        QVERIFY(!w.Cmd_Print_Click(4));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_C_COMMON_ERR_NO_DATA_1);
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
    }

    // A failure while the report is built ends it with the error box; what was drawn stays on the
    // preview. Straight to the printer the printer is not checked first: an empty name fails at
    // the printer, which says so.
    void failures()
    {
        QVERIFY(item(2));
        Frm_OtherData &w = open();
        w.m_strSDate[2] = "2024013x";
        QVERIFY(!w.Cmd_Print_Click(2));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QVERIFY2(MsgBoxScript::shown()[0].text.startsWith("13:"), qPrintable(MsgBoxScript::shown()[0].text));
        QCOMPARE(MsgBoxScript::shown()[0].icon(), int(vbCritical));
        QVERIFY(FormLoaded<Frm_PrintPreview>());
        QVERIFY(!doc().IsDocEnded());
        QVERIFY(w.isEnabled());

        w.m_strSDate[2] = "20240101";
        G_PRINT_PREVIEW = "0";
        G_PRINTER_NAME.clear();
        MsgBoxScript::clear();
        QVERIFY(!w.Cmd_Print_Click(2));
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown()[0].text, L_F_PRINT_PREVIEW_MESSAGE_PRINT_FAILED.arg(QString()));
        QVERIFY(printers->Jobs.isEmpty());
        G_PRINTER_NAME = "Office";
        QVERIFY(w.Cmd_Print_Click(2));
        QCOMPARE(printers->Jobs.size(), 1);
        QVERIFY(!FormLoaded<Frm_PrintPreview>());
    }

    // The weight page: the graph at 115 % from (1200, 2800), the title and patient at the left and
    // the creation date at the right; the window and the day table are held until the preview
    // closes.
    void weightPage()
    {
        for (const auto &[day, kg] : QList<std::pair<QString, double>>{{"20240301", 60}, {"20240401", 62.5}, {"20240501", 61}})
            QVERIFY(RecordsDb::exec("INSERT INTO DATA_MEAS (PATIENT_ID, MEAS_DAY, WEIGHT) VALUES (?, ?, ?)", {"P1", day, kg}));
        G_SmbgPeriodEnd = "20240531";
        Frm_SmbgGraphWeight &w = FormOf<Frm_SmbgGraphWeight>();
        w.show();
        QVERIFY(w.Cmd_Print_Click());
        QCOMPARE(G_PrintCallerForm, QStringLiteral("Frm_SmbgGraphWeight"));
        QVERIFY(!w.isEnabled());
        QCOMPARE(doc().PageCount(), 1);
        QVERIFY(!doc().Portrait);
        QCOMPARE(pictures(doc().Pages()[0]), QList<QRectF>{QRectF(1200, 2800, 14490, 6434)});
        const QString pdf = out->filePath("weight.pdf");
        QVERIFY(FormOf<Frm_PrintPreview>().PS_MakePdf(pdf));
        const QList<Word> ws = words(pdf);
        const Word *title = find(ws, L_F_SMBG_GRAPH_WEIGHT_FRM_CAPTION_1);
        QVERIFY(title && qAbs(title->x1 - 55) < 2);
        const Word *id = find(ws, L_F_OTHER_DATA_HEADER_01 + "P1");
        QVERIFY(id && id->y1 > title->y1 + 20);
        QVERIFY(findIn(ws, L_F_SMBG_DATA_DISP_D_LBL_PATIENT_02 + "Taro"));
        const Word *date = find(ws, F_Date_Format(QDate(2024, 5, 31), "aaaa"));
        QVERIFY(date && qAbs(date->x2 - (842 - 36)) < 3);
        const QImage img = pageImage(pdf, 72);
        QVERIFY(inked(img, 72, 1200, 2800, 15690, 9234) > 0.02);
        QCOMPARE(inked(img, 72, 1200, 9300, 15690, 10000), 0.0);
        FormUnload<Frm_PrintPreview>();
        QVERIFY(w.isEnabled());
    }
};

KELVANE_TEST(OtherPrintTests);
#include "print_tests.moc"
