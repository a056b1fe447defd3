// The date input as a person types into it: digits fill the date's positions, a text that is no
// date never reads as a date or as an empty input, and leaving the input shows the date it holds.
// Up, Down, PageUp, PageDown and the wheel step the part of the date under the cursor.
#include "common/keys.h"
#include "common/testkit.h"
#include "platform/clock.h"
#include "platform/dateinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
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

    void wheel(int delta)
    {
        const QPoint at = m_input->rect().center();
        QWheelEvent e(at, m_input->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_input, &e);
    }

    // Into the input by Tab, as a person reaches it: its whole text selected.
    void tabIn()
    {
        m_next->setFocus();
        QTRY_VERIFY(m_next->hasFocus());
        m_input->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(m_input->hasFocus());
    }

    // Steps: how the cursor gets into the input, then the step. Words separated by spaces: "tab"
    // (into the input by Tab), "click5" (a click that puts the cursor before position 5), "home",
    // "end", "left", "right", "type2023" (digits typed), "up", "down", "pgup", "pgdn", "wheel+",
    // "wheel-".
    void act(const QString &steps)
    {
        static const QHash<QString, Qt::Key> keys{{"home", Qt::Key_Home}, {"end", Qt::Key_End},
                                                  {"left", Qt::Key_Left}, {"right", Qt::Key_Right},
                                                  {"up", Qt::Key_Up},     {"down", Qt::Key_Down},
                                                  {"pgup", Qt::Key_PageUp}, {"pgdn", Qt::Key_PageDown}};
        for (const QString &w : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (w == QLatin1String("tab"))
                tabIn();
            else if (w.startsWith(QLatin1String("click")))
                QVERIFY2(testkit::clickAt(m_input->findChild<QLineEdit *>(), w.mid(5).toInt()), qPrintable(w));
            else if (w.startsWith(QLatin1String("type")))
                type(w.mid(4));
            else if (w.startsWith(QLatin1String("wheel")))
                wheel(w.endsWith(QLatin1Char('+')) ? 120 : -120);
            else if (keys.contains(w))
                QTest::keyClick(m_input, keys[w]);
            else
                QFAIL(qPrintable("unknown step " + w));
            if (QTest::currentTestFailed())
                return;
        }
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
    void stepping_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("held");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QDate>("date");
        const QString ja = QStringLiteral("yyyy/mm/dd"), en = QStringLiteral("dd/mm/yyyy");
        const QDate held(2024, 5, 30);
        // Where the cursor stands: a click into each part, on the separator right after a part, and
        // moved by the arrow keys, Home and End; the whole date selected on the way in.
        QTest::newRow("click in the month") << ja << held << "click6 up" << QDate(2024, 6, 30);
        QTest::newRow("click in the month, down") << ja << held << "click5 down" << QDate(2024, 4, 30);
        QTest::newRow("click in the day") << ja << held << "click9 up" << QDate(2024, 5, 31);
        QTest::newRow("click in the year") << ja << held << "click2 up" << QDate(2025, 5, 30);
        QTest::newRow("after the month") << ja << held << "click7 up" << QDate(2024, 6, 30);
        QTest::newRow("left to after the year") << ja << held << "click5 left up" << QDate(2025, 5, 30);
        QTest::newRow("right into the month") << ja << held << "click4 right up" << QDate(2024, 6, 30);
        QTest::newRow("tab: whole date") << ja << held << "tab up" << QDate(2025, 5, 30);
        QTest::newRow("end") << ja << held << "tab end up" << QDate(2024, 5, 31);
        QTest::newRow("home") << ja << held << "click9 home down" << QDate(2023, 5, 30);
        // The part under the cursor in the order of the language's format.
        QTest::newRow("day first: month") << en << held << "click4 up" << QDate(2024, 6, 30);
        QTest::newRow("day first: day") << en << held << "click1 up" << QDate(2024, 5, 31);
        QTest::newRow("day first: end") << en << held << "tab end up" << QDate(2025, 5, 30);
        QTest::newRow("day first: tab") << en << held << "tab down" << QDate(2024, 5, 29);
        QTest::newRow("dots: month, wheel") << "dd.mm.yyyy" << held << "click3 wheel-" << QDate(2024, 4, 30);
        // The stepped part stays selected: further steps step it again.
        QTest::newRow("twice in the month") << ja << held << "click6 up up" << QDate(2024, 7, 30);
        QTest::newRow("wheel in the month") << ja << held << "click6 wheel+ wheel+" << QDate(2024, 7, 30);
        QTest::newRow("wheel in the day") << ja << held << "click9 wheel-" << QDate(2024, 5, 29);
        QTest::newRow("page up in the month") << ja << held << "click6 pgup" << QDate(2024, 12, 30);
        QTest::newRow("page down in the year") << ja << held << "click2 pgdn" << QDate(2014, 5, 30);
        // Month ends: the day is kept where the month has it, as a plain date edit does.
        QTest::newRow("31 January, month up") << ja << QDate(2024, 1, 31) << "click6 up" << QDate(2024, 2, 29);
        QTest::newRow("31 January, month up twice") << ja << QDate(2024, 1, 31) << "click6 up up" << QDate(2024, 3, 31);
        QTest::newRow("31 March, month down") << ja << QDate(2024, 3, 31) << "click6 down" << QDate(2024, 2, 29);
        QTest::newRow("29 February, year up") << ja << QDate(2024, 2, 29) << "click2 up" << QDate(2025, 2, 28);
        // A part stops at its ends and the input's range: no wrapping into the next month or year.
        QTest::newRow("last day, day up") << ja << QDate(2024, 1, 31) << "click9 up" << QDate(2024, 1, 31);
        QTest::newRow("December, month up") << ja << QDate(2024, 12, 15) << "click6 up" << QDate(2024, 12, 15);
        QTest::newRow("page up past December") << ja << QDate(2024, 8, 15) << "click6 pgup" << QDate(2024, 12, 15);
        QTest::newRow("last year, up") << ja << QDate(9999, 5, 30) << "click2 up" << QDate(9999, 5, 30);
        QTest::newRow("page down past 1900") << ja << QDate(1905, 5, 1) << "click2 pgdn" << QDate(1900, 5, 1);
        // After typing, the cursor is where the next digit goes; a step ends the typing first.
        QTest::newRow("typed date, day") << ja << held << "tab type20230115 up" << QDate(2023, 1, 16);
        QTest::newRow("typed year, month of the held date") << ja << held << "tab type2023 up" << QDate(2024, 6, 30);
        QTest::newRow("day its month lacks") << ja << held << "tab type20230230 up" << QDate(2024, 5, 31);
    }
    void stepping()
    {
        QFETCH(QString, format);
        QFETCH(QDate, held);
        QFETCH(QString, steps);
        QFETCH(QDate, date);
        m_input->S_Format_Set(format);
        m_input->S_Date_Set(held);
        QSignalSpy changed(m_input, &T_DateInput::textChanged);
        act(steps);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_input->F_Date_Get(), date);
        QCOMPARE(m_input->F_Text_Get(), date.toString(m_input->displayFormat()));
        // The windows learn of a stepped date as of a typed one.
        if (date != held)
            QVERIFY(changed.count() > 0);
        m_next->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!m_input->hasFocus());
        QCOMPARE(m_input->F_Date_Get(), date);
    }

    // An empty input starts at today whatever it showed before it was emptied (it must not bring
    // back the birthday of the patient shown before); the typing's empty text counts as empty.
    void steppingAnEmptyInput()
    {
        Clock_Set(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
        m_input->S_EmptyAllowed_Set(true);
        m_input->S_Date_Set(QDate(1965, 3, 14));
        m_input->S_Date_Set(QDate());
        QSignalSpy changed(m_input, &T_DateInput::textChanged);
        act(QStringLiteral("tab up"));
        QCOMPARE(m_input->F_Date_Get(), QDate(2024, 5, 10));
        QCOMPARE(m_input->F_Text_Get(), QStringLiteral("2024/05/10"));
        QVERIFY(changed.count() > 0);
        act(QStringLiteral("up"));
        QCOMPARE(m_input->F_Date_Get(), QDate(2025, 5, 10));
        act(QStringLiteral("tab typeD wheel+"));
        QCOMPARE(m_input->F_Date_Get(), QDate(2024, 5, 10));
        Clock_Reset();
    }
};

KELVANE_TEST(DateInputTest);
#include "dateinput_tests.moc"
