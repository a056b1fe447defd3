/*
 * Runs F_GluLimit_Check over a table of limit texts and units and compares its return value, the
 * message box it shows and the edit it leaves focused. For each row, check puts the unit into
 * G_UNIT_FLG and the texts into an active window, because the function under test is handed
 * nothing but that window. Boxes are scripted from init to cleanup, and cleanup puts the unit
 * global back, so no row inherits state from another. Several rows hold more than one mistake;
 * they fix which one is reported first.
 */
#include "common/testkit.h"
#include "platform/msgbox.h"
#include "settings/glulimit.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A window with the two limit arrays that the check reaches by name.
struct LimitWindow : QWidget {
    QLineEdit *Txt_GluMax[2];
    QLineEdit *Txt_GluMin[2];
    LimitWindow()
    {
        auto *l = new QVBoxLayout(this);
        for (int i = 0; i < 2; ++i) {
            // The window is the parent of the edits and deletes them, so the arrays only borrow
            // them. Index i of both arrays forms one high and low pair.
            l->addWidget(Txt_GluMax[i] = new QLineEdit(this));
            l->addWidget(Txt_GluMin[i] = new QLineEdit(this));
        }
    }
};

} // namespace

class GluLimitTests : public QObject
{
    Q_OBJECT
    QString m_unit;

private slots:
    void init()
    {
        MsgBoxScript::begin();
        m_unit = G_UNIT_FLG;
    }
    void cleanup()
    {
        MsgBoxScript::end();
        // Restored here rather than at the end of check, because a failing QVERIFY or QCOMPARE
        // returns from check early while QtTest still calls cleanup.
        G_UNIT_FLG = m_unit;
    }

    void check_data()
    {
        QTest::addColumn<QStringList>("values"); // max0, max1, min0, min1
        QTest::addColumn<QString>("message");    // empty: passes
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("unit"); // G_UNIT_FLG: "1" mg/dL, "0" mmol/L
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << L_F_EDIT_PATIENT_INF_MESSAGE_20 << "max0" << "1";
        // Both low boxes are empty too, yet max1 is reported: empty high limits are looked for
        // before empty low ones.
        QTest::newRow("max1 empty") << QStringList{"300", "", "", ""} << L_F_EDIT_PATIENT_INF_MESSAGE_20 << "max1" << "1";
        QTest::newRow("min0 empty") << QStringList{"300", "300", "", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_21 << "min0" << "1";
        QTest::newRow("min1 empty") << QStringList{"300", "300", "70", ""} << L_F_EDIT_PATIENT_INF_MESSAGE_21 << "min1" << "1";
        QTest::newRow("blanks are no number") << QStringList{"300", "300", " ", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_07 << "min0" << "1";
        QTest::newRow("negative low, pair 1") << QStringList{"300", "300", "70", "-1"} << L_F_EDIT_PATIENT_INF_MESSAGE_07 << "min1" << "1";
        // max0 and min0 are both wrong; the low limit is the one reported, so low texts are judged
        // before high ones.
        QTest::newRow("letters in low and high") << QStringList{"ab", "300", "cd", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_07 << "min0" << "1";
        QTest::newRow("letters in high 1") << QStringList{"300", "x", "70", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_08 << "max1" << "1";
        QTest::newRow("inf as high limit") << QStringList{"inf", "300", "70", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_08 << "max0" << "1";
        QTest::newRow("nan as low limit") << QStringList{"300", "300", "nan", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_07 << "min0" << "1";
        QTest::newRow("high equals low") << QStringList{"70", "300", "70", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_09 << "min0" << "1";
        QTest::newRow("pair 1 inverted") << QStringList{"300", "60", "70", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_09 << "min0" << "1";
        QTest::newRow("zero and one") << QStringList{"1", "1", "0", "0"} << QString() << QString() << "1";
        // Plain numbers in the unit's range only, compared as they are stored: an exponent, a sign
        // or a value beyond the boxes' places is refused, and a high limit that rounds to its low
        // one is not above it.
        QTest::newRow("exponent") << QStringList{"1e9", "300", "70", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_08 << "max0" << "1";
        QTest::newRow("four places in mg/dL") << QStringList{"300", "1000", "70", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_08 << "max1" << "1";
        // ".5" counts as 1, which is above 0, while the 0.4 of the next row becomes 0 and equals
        // its low limit.
        QTest::newRow("decimal in mg/dL, rounds up") << QStringList{".5", "300", "0", "70"} << QString() << QString() << "1";
        QTest::newRow("decimal in mg/dL, rounds to the low") << QStringList{"0.4", "300", "0", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_09 << "min0" << "1";
        QTest::newRow("sign") << QStringList{"300", "300", "+70", "70"} << L_F_EDIT_PATIENT_INF_MESSAGE_07 << "min0" << "1";
        QTest::newRow("two decimals in mmol/L, stored as the low") << QStringList{"0.04", "16.8", "0", "3.8"} << L_F_EDIT_PATIENT_INF_MESSAGE_09 << "min0" << "0";
        QTest::newRow("100 mmol/L") << QStringList{"16.8", "100", "3.8", "3.8"} << L_F_EDIT_PATIENT_INF_MESSAGE_08 << "max1" << "0";
        QTest::newRow("mmol/L top of range") << QStringList{"99.9", "16.80", "0", ".5"} << QString() << QString() << "0";
        // As texts "16.8" would sort before "3.8", since '1' comes before '3', and this valid pair
        // would be refused.
        QTest::newRow("mmol/L numeric compare") << QStringList{"16.8", "16.8", "3.8", "3.8"} << QString() << QString() << "0";
    }
    void check()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, unit);
        G_UNIT_FLG = unit;
        LimitWindow w;
        w.Txt_GluMax[0]->setText(values[0]);
        w.Txt_GluMax[1]->setText(values[1]);
        w.Txt_GluMin[0]->setText(values[2]);
        w.Txt_GluMin[1]->setText(values[3]);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Takes the focus off the edits, one of which may have got it on activation; an edit
        // focused afterwards was chosen by the check. The window must be active by now, as
        // QApplication::focusWidget() is null otherwise.
        w.setFocus();

        const bool ok = F_GluLimit_Check(w);
        QCOMPARE(ok, message.isEmpty());
        if (ok) {
            QVERIFY(MsgBoxScript::shown().isEmpty());
            return;
        }
        QCOMPARE(MsgBoxScript::shown().size(), 1);
        QCOMPARE(MsgBoxScript::shown().first().text, message);
        QCOMPARE(MsgBoxScript::shown().first().icon(), int(vbExclamation));
        const QMap<QString, QLineEdit *> boxes = {{"max0", w.Txt_GluMax[0]}, {"max1", w.Txt_GluMax[1]},
                                                  {"min0", w.Txt_GluMin[0]}, {"min1", w.Txt_GluMin[1]}};
        QCOMPARE(QApplication::focusWidget(), boxes.value(focus));
    }
};

KELVANE_TEST(GluLimitTests);
#include "glulimit_tests.moc"
