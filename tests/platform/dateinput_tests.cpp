// The date input as a person types into it: digits fill the date's positions, a text that is no
// date never reads as a date or as an empty input, and leaving the input shows the date it holds.
#include "common/testkit.h"
#include "platform/dateinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

class DateInputTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> m_window;
    T_DateInput *m_input = nullptr;
    QPushButton *m_next = nullptr;

    // Keys: digits as typed, 'H' Home, 'B' Backspace, 'D' Delete.
    void type(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == QLatin1Char('H'))
                QTest::keyClick(m_input, Qt::Key_Home);
            else if (c == QLatin1Char('B'))
                QTest::keyClick(m_input, Qt::Key_Backspace);
            else if (c == QLatin1Char('D'))
                QTest::keyClick(m_input, Qt::Key_Delete);
            else
                QTest::keyClicks(m_input, QString(c));
        }
    }

    // Into the input by Tab, as a person reaches it: its whole text selected.
    void tabIn()
    {
        m_next->setFocus();
        QTRY_VERIFY(m_next->hasFocus());
        m_input->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(m_input->hasFocus());
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_input = new T_DateInput;
        m_next = new QPushButton(QStringLiteral("next"));
        layout->addWidget(m_input);
        layout->addWidget(m_next);
        m_window->show();
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
    }
    void cleanup() { m_window.reset(); }

    void typing_data()
    {
        QTest::addColumn<QDate>("held");
        QTest::addColumn<bool>("emptyAllowed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");   // the text while the focus stays
        QTest::addColumn<QDate>("date");      // read while typing and after
        QTest::addColumn<QString>("shown");   // the text once the focus has left
        const QDate held(1965, 3, 14);
        QTest::newRow("day its month lacks") << held << true << "19650230" << "1965/02/30" << held << "1965/03/14";
        QTest::newRow("not a leap year") << held << false << "20230229" << "2023/02/29" << held << "1965/03/14";
        QTest::newRow("leap day") << held << false << "20240229" << "2024/02/29" << QDate(2024, 2, 29) << "2024/02/29";
        QTest::newRow("whole date") << held << true << "19700105" << "1970/01/05" << QDate(1970, 1, 5) << "1970/01/05";
        QTest::newRow("half typed") << held << true << "1970" << "1970/__/__" << held << "1965/03/14";
        QTest::newRow("before 1900") << held << true << "18991231" << "1899/12/31" << held << "1965/03/14";
        // Typed over from the start, the text is a whole date half way (1965/02/14); that is not
        // taken either.
        QTest::newRow("overtyped") << held << true << "H19650230" << "1965/02/30" << held << "1965/03/14";
        QTest::newRow("mended with Backspace") << held << true << "19650230BB14" << "1965/02/14" << QDate(1965, 2, 14)
                                               << "1965/02/14";
        QTest::newRow("all removed") << held << false << "D" << "" << held << "1965/03/14";
        QTest::newRow("all removed, may be empty") << held << true << "D" << "" << QDate() << "";
        QTest::newRow("into an empty input") << QDate() << true << "20010912" << "2001/09/12" << QDate(2001, 9, 12)
                                             << "2001/09/12";
        QTest::newRow("no date into an empty input") << QDate() << true << "20010931" << "2001/09/31" << QDate() << "";
        QTest::newRow("stored before 1900") << QDate(1850, 5, 6) << true << "" << "1850/05/06" << QDate(1850, 5, 6)
                                            << "1850/05/06";
    }
    void typing()
    {
        QFETCH(QDate, held);
        QFETCH(bool, emptyAllowed);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        m_input->S_EmptyAllowed_Set(emptyAllowed);
        m_input->S_Date_Set(held);
        tabIn();
        type(keys);
        QCOMPARE(m_input->F_Text_Get(), typed);
        QCOMPARE(m_input->F_Date_Get(), date);
        m_next->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!m_input->hasFocus());
        QCOMPARE(m_input->F_Text_Get(), shown);
        QCOMPARE(m_input->F_Date_Get(), date);
        QCOMPARE(m_input->F_IsNull(), !date.isValid());
    }

    // Enter ends the typing as leaving does; a text put in by the program is typed and ended.
    void enterAndTextSet()
    {
        m_input->S_Date_Set(QDate(1965, 3, 14));
        tabIn();
        type(QStringLiteral("2024"));
        QTest::keyClick(m_input, Qt::Key_Return);
        QCOMPARE(m_input->F_Text_Get(), QStringLiteral("1965/03/14"));
        m_input->S_Text_Set(QStringLiteral("1980/02/30"));
        QCOMPARE(m_input->F_Text_Get(), QStringLiteral("1965/03/14"));
        m_input->S_Text_Set(QStringLiteral("1980/02/29"));
        QCOMPARE(m_input->F_Date_Get(), QDate(1980, 2, 29));
    }

    // A day picked from the calendar fills an empty input, the day the edit already held too.
    void calendarFillsEmptyInput()
    {
        m_input->S_EmptyAllowed_Set(true);
        m_input->S_Date_Set(QDate(2020, 2, 2));
        m_input->S_Date_Set(QDate());
        QCOMPARE(m_input->F_Text_Get(), QString());
        QSignalSpy changed(m_input, &T_DateInput::textChanged);
        emit m_input->calendarWidget()->clicked(QDate(2020, 2, 2));
        QCOMPARE(m_input->F_Date_Get(), QDate(2020, 2, 2));
        QCOMPARE(m_input->F_Text_Get(), QStringLiteral("2020/02/02"));
        QVERIFY(changed.count() > 0);
    }

    // The system's date order and separator: digits fill day, month and year in that order.
    void dayFirstFormat()
    {
        m_input->S_Format_Set(QStringLiteral("dd.mm.yyyy"));
        m_input->S_Date_Set(QDate(1965, 3, 14));
        QCOMPARE(m_input->F_Text_Get(), QStringLiteral("14.03.1965"));
        tabIn();
        type(QStringLiteral("3102196"));
        QCOMPARE(m_input->F_Text_Get(), QStringLiteral("31.02.196_"));
        type(QStringLiteral("5"));
        QCOMPARE(m_input->F_Date_Get(), QDate(1965, 3, 14));
        type(QStringLiteral("H01"));
        QCOMPARE(m_input->F_Date_Get(), QDate(1965, 2, 1));
    }
};

KELVANE_TEST(DateInputTest);
#include "dateinput_tests.moc"
