// The readings window's summary shows all its rows, without scroll bars, in every layout.
#include "readingsfixture.h"

#include "frame/globals.h"
#include "platform/forms.h"
#include "readings/hinkaidatadisp.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

class HinkaiSummaryTests : public QObject {
    Q_OBJECT
    ReadingsDb db;

private slots:
    void init() { QVERIFY(db.open()); }
    void cleanup()
    {
        // The window goes before the database closes, and the language returns to Japanese because
        // allRowsShown() changes that global for its English row.
        FormUnload<Frm_HinkaiDataDisp>();
        G_Language = "Japanese";
        db.close();
    }

    void allRowsShown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Japanese") << "Japanese";
        QTest::newRow("English") << "English";
    }
    void allRowsShown()
    {
        QFETCH(QString, language);
        G_Language = language;
        G_SmbgPeriodStart = "20240501";
        G_SmbgPeriodEnd = "20240503";
        F_HinkaiDataDisp_Open();
        auto &w = FormOf<Frm_HinkaiDataDisp>();
        // Scroll bar visibility and cell rectangles are checked only once the window is exposed on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget *g = w.VsFGrid02;
        QVERIFY(!g->verticalScrollBar()->isVisible());
        QVERIFY(!g->horizontalScrollBar()->isVisible());
        const int last = g->rowCount() - 1;
        // Six rows, index 0 to 5, are expected although this test inserts no readings.
        QCOMPARE(last, 5);
        const QRect lastRow = g->visualRect(g->model()->index(last, 1));
        // QRect::bottom() is the last pixel row inside the rectangle, so the comparison is strict:
        // in a viewport 120 pixels high, a bottom of 119 fits and 120 is cut off.
        QVERIFY2(lastRow.bottom() < g->viewport()->height(),
                 qPrintable(QStringLiteral("%1 >= %2").arg(lastRow.bottom()).arg(g->viewport()->height())));
        // and the grid itself ends inside the window
        QVERIFY2(g->geometry().bottom() < w.height(),
                 qPrintable(QStringLiteral("%1 >= %2").arg(g->geometry().bottom()).arg(w.height())));
    }
};

KELVANE_TEST(HinkaiSummaryTests);
#include "summary_tests.moc"
