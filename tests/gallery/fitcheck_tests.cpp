// The gallery's measure of cut texts, on small windows whose controls are made too narrow on
// purpose: each kind of control it knows reports the cut text, and wide enough controls report
// nothing.
#include "common/testkit.h"
#include "frame/grid.h"
#include "../../tools/gallery/fitcheck.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class FitCheckTest : public QObject {
    Q_OBJECT
private slots:
    void cutTextsFound_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("too narrow") << 40 << true;
        QTest::newRow("wide enough") << 400 << false;
    }
    void cutTextsFound()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        QWidget window;
        window.resize(900, 400);
        auto *label = new QLabel(QStringLiteral("Before breakfast"), &window);
        label->setGeometry(0, 0, width, 20);
        auto *button = new QPushButton(QStringLiteral("Export &CSV file"), &window);
        button->setGeometry(0, 30, width, 24);
        auto *check = new QCheckBox(QStringLiteral("Mean line"), &window);
        check->setGeometry(0, 60, width, 20);
        auto *id = new QLineEdit(QStringLiteral("999999999999999"), &window);
        id->setGeometry(0, 90, width, 22);
        auto *grid = new T_Grid(&window);
        grid->setGeometry(0, 120, 880, 200);
        grid->S_Cols_Set(2);
        grid->S_Rows_Set(2);
        grid->S_FixedRows_Set(1);
        grid->S_Text_Set(0, 1, QStringLiteral("Last reading"));
        grid->S_Text_Set(1, 0, QStringLiteral("999999999999998"));
        grid->setColumnWidth(0, width);
        grid->setColumnWidth(1, width);
        // A caption that fits its label but runs under the value box placed over its end.
        auto *caption = new QLabel(QStringLiteral("Maximum"), &window);
        caption->setGeometry(300, 0, 200, 20);
        auto *value = new QLabel(QStringLiteral("318"), &window);
        value->setAutoFillBackground(true);
        value->setGeometry(width == 40 ? 310 : 600, 0, 60, 20);
        // A label that reaches past the picture it stands in.
        auto *picture = new QFrame(&window);
        picture->setGeometry(500, 30, width == 40 ? 60 : 300, 24);
        auto *period = new QLabel(QStringLiteral("06/01/2025-02/02/2025"), picture);
        period->setGeometry(0, 0, 200, 20);
        auto *hidden = new QLabel(QStringLiteral("A hidden label is not looked at"), &window);
        hidden->setGeometry(0, 330, 10, 20);
        hidden->hide();
        window.show();

        QStringList texts;
        for (const T_FitFault &f : F_TextFit_Check(&window)) {
            texts << f.text;
            QVERIFY2(f.need > f.have, qPrintable(f.text));
            QCOMPARE(f.control.contains(" under "), f.text == "Maximum");
        }
        texts.sort();
        const QStringList all{"06/01/2025-02/02/2025", "999999999999998", "999999999999999", "Before breakfast",
                              "Export CSV file", "Last reading", "Maximum", "Mean line"};
        QCOMPARE(texts, cut ? all : QStringList());
    }
};

KELVANE_TEST(FitCheckTest);
#include "fitcheck_tests.moc"
