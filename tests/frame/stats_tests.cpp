/*
 * Checks the median of a list and the standard deviation over grid cells, both returned as padded
 * display text. The median function also sorts the caller's list, and the deviation takes its
 * number of decimals from the global unit flag, which the fixture saves and restores.
 */
#include "common/testkit.h"
#include "frame/locale_format.h"
#include "frame/stats.h"
#include "settings/master.h"

#include <QTableWidget>

class StatsTests : public QObject
{
    Q_OBJECT
    QString m_unit;

private slots:
    void init()
    {
        m_unit = G_UNIT_FLG;
        S_LocaleFormat_Apply("yyyy/MM/dd", "/", ".");
    }
    void cleanup() { G_UNIT_FLG = m_unit; }

    void median_data()
    {
        QTest::addColumn<QVector<long>>("values");
        QTest::addColumn<QString>("median");
        QTest::addColumn<QVector<long>>("after");
        QTest::newRow("one value, three digits") << QVector<long>{120} << "120.0" << QVector<long>{120};
        QTest::newRow("one value, padded") << QVector<long>{85} << " 85.0" << QVector<long>{85};
        QTest::newRow("odd count") << QVector<long>{130, 90, 110} << "110.0" << QVector<long>{90, 110, 130};
        // Sorted, the middle pair is 100 and 120, and their mean is 110.0.
        QTest::newRow("even count") << QVector<long>{100, 120, 90, 125} << "110.0" << QVector<long>{90, 100, 120, 125};
        QTest::newRow("half") << QVector<long>{100, 125} << "112.5" << QVector<long>{100, 125};
        QTest::newRow("sorted") << QVector<long>{1, 2, 3, 4, 5} << "  3.0" << QVector<long>{1, 2, 3, 4, 5};
        QTest::newRow("equal") << QVector<long>{7, 7, 7} << "  7.0" << QVector<long>{7, 7, 7};
        QTest::newRow("reversed, more than one gap")
            << QVector<long>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1} << "  8.0"
            << QVector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    }
    void median()
    {
        QFETCH(QVector<long>, values);
        // The second argument is the last index, not the count. The sort happens in the fetched
        // copy, which the next line compares.
        QTEST(F_Median_Get(values, values.size() - 1), "median");
        QTEST(values, "after");
    }

    void gridStdDev()
    {
        QTableWidget grid(4, 3);
        // Rows counted by this property are skipped, so the 999 in row 0 must not enter the
        // result.
        grid.setProperty("FixedRows", 1); // a header row kept in the grid
        grid.setItem(0, 1, new QTableWidgetItem("999"));
        grid.setItem(1, 1, new QTableWidgetItem("100"));
        grid.setItem(2, 1, new QTableWidgetItem("120"));
        grid.setItem(3, 1, new QTableWidgetItem(""));
        grid.setItem(3, 2, new QTableWidgetItem("memo"));
        G_UNIT_FLG = "1";
        // Columns 1 to 2 are read; blank and non-numeric cells are left out. For 100 and 120 the
        // squared deviations sum to 200, and dividing by n - 1 = 1 gives a root of 14.1.
        QCOMPARE(F_GridStdDev_Get(&grid, 1, 2), QString(" 14.1"));
        QCOMPARE(F_GridStdDev_Get(&grid, 2, 2), QString("0")); // no number at all

        grid.item(1, 1)->setText("5.5");
        grid.item(2, 1)->setText("6.5");
        G_UNIT_FLG = "0";
        // Unit "0" shows two decimals: the squares sum to 0.5, whose root is 0.71.
        QCOMPARE(F_GridStdDev_Get(&grid, 1, 1), QString("  0.71"));
        grid.item(2, 1)->setText("");
        QCOMPARE(F_GridStdDev_Get(&grid, 1, 1), QString("0")); // a single value
    }
};

KELVANE_TEST(StatsTests);
#include "stats_tests.moc"
