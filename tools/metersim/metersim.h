#pragma once
// A blood glucose meter played on a serial device or the master side of a pseudo-terminal:
// the meter's side of the link, byte for byte, with the faults a real meter or cable shows.
// Used by the kelvane_metersim program, the meter link tests and the benchmark.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace metersim {

// One stored reading. Record-frame meters send value, unit, test identifier and status as a
// result record; the indexed-read meters send value, date-time and the flag digits.
struct Reading {
    int value = 100;                 // mg/dL (0..65535 in the indexed reply)
    QString dateTime = "202401151230"; // yyyymmddhhnn
    // result record (QM-5214)
    QString unit = "mg/dL";
    QString valueText;               // the result record's value as the meter shows it; empty: value
    QString unitSuffix = "^P";       // after the unit; a unit field under 2 characters is broken
    QString testId = "^^^Glucose";
    QString status;                  // "", "E" (control), "E\\D" (deleted)
    // indexed reply flag digits (hexadecimal digit values 0..15) and elapsed minutes
    int flagA = 0, flagB = 0, flagC = 0, flagD = 0, elapsed = 0;
};

// The meter's settings as its replies carry them.
struct Settings {
    int cHigh = 0x2, cLow = 0x3;     // "C|" characters 3 and 4
    QString date = "240115";         // yymmdd
    QString time = "1230";           // hhmm
    int g3 = 0x2, g4 = 0x1, g5 = 0x3, g6 = 0x1; // "G|" digits (8-character reply uses g4 only)
    int hypo = 70;
    int alarmHour[4] = {7, 12, 18, 22};
    int alarmMinute[4] = {30, 0, 15, 45};
    int mealTimerOn = 0, mealTimerSec = 0; // last "_AMT|" written
};

// Faults on request. Counters start at 0; -1 means never.
struct Faults {
    int nakAtReply = -1;      // answer the n-th answer of the command phase with NAK instead
    int brokenReplyAt = -1;   // the n-th data reply of the command phase loses its end (last byte not ACK)
    int silentAtReply = -1;   // stop answering at the n-th answer of the command phase
    int brokenFrameAt = -1;   // frame n: its record letter becomes "X"
    int truncFrameAt = -1;    // frame n is cut after its text and the meter then falls silent
    int pauseFrameAt = -1;    // frame n stops after its text's CR and sends the rest pauseMs later
    int pauseMs = 0;
    bool wrongPassword = false; // the header carries a password the program cannot accept
    int sessions = 1;         // >1: the meter repeats its whole exchange (a repeated header)
    int sessionGapMs = 0;     // pause before a repeated exchange
    // A repeated exchange starts only once this holds (after the pause); a test holds the meter
    // back until the program has finished the exchange before. Asked on the meter's thread.
    std::function<bool()> sessionGate;
    // In a write turn: the data of this setting ("C|", "D|", "T|", "S|", "G|", "_HYP|", ...) is
    // refused with NAK; "M|" refuses the erase. After a refused data field the meter closes the
    // exchange with ENQ, or falls silent with silentAfterNak.
    QByteArray refuseSetting;
    bool silentAfterNak = false;
};

struct Config {
    QString model = "QM-5214";
    QString productCode = "5214-";   // 5 characters, in the header's serial field and the "P|" reply
    QString serial = "1234567";      // 7 characters
    QString headerTime = "202401151230";
    QString softVersion = "1.02";
    QString romVersion = "0.10";
    QByteArray headerKey;            // empty: the program's default key
    QString accessCode;              // empty: the program's default code
    QList<Reading> readings;
    Settings settings;
    Faults faults;
    int replyTimeoutMs = 5000;       // how long the meter waits for the program's answer
    // How long it waits for the answer to its last frame (the closing record, the last reading's
    // reply); -1: replyTimeoutMs. A meter that gives up soon after its data.
    int lastReplyTimeoutMs = -1;
    bool sendOrderGroup = true;      // order record with its 11-character group (else the short form)
    bool sendPatientRecord = true;
};

// Which of the two ways of downloading the model uses.
bool F_IsIndexedModel(const QString &model);
bool F_IsExtendedModel(const QString &model); // QM-6326, QM-6338: 29-character readings

// Pieces of the wire format, exposed for tests.
QByteArray F_Frame(int frameNo, const QByteArray &text); // STX n text ETX cs CR LF
QByteArray F_HeaderText(const Config &c);
QByteArray F_ResultText(int seq, const Reading &r);
// Sets a record-frame meter's unit: "mg/dL" (the value as it is) or "mmol/L" (value / 18 with one
// decimal, as such a meter shows it). The indexed-read meters always send mg/dL. False, and the
// readings unchanged, for any other unit.
bool F_Unit_Set(QList<Reading> &readings, const QString &unit);
// The program's stored readings: n of them four hours apart from 2024/01/01 07:00, values 60 to
// 359 mg/dL stepping by 37, every second one with flag digit A set.
QList<Reading> F_Readings_Make(int n);
QByteArray F_IndexedReply(const Config &c, const Reading &r);

enum class Outcome { Done, NoAnswer, Refused, Stopped, IoError, Faulted };

class Meter {
public:
    explicit Meter(Config c);
    // Plays the exchange on fd (opened read/write, raw). Blocks until the exchange ends, the
    // program stops answering, or stop becomes true.
    Outcome run(int fd, const std::atomic<bool> *stop = nullptr);
    // Everything the program sent, in order.
    QByteArray received() const { return m_rx; }
    // Number of bytes the meter sent.
    qint64 sentBytes() const { return m_sent; }
    // Commands the program sent in its command phase ("R|", "M|", "000|", ...).
    const QList<QByteArray> &commands() const { return m_commands; }
    // The meter's state now: what a write or clear changed is kept here.
    const Config &config() const { return m_c; }
private:
    enum class Read { Byte, Timeout, Stopped, Error };
    Read readByte(unsigned char &b, int timeoutMs);
    bool send(const QByteArray &bytes);
    Outcome session();
    Outcome recordPhase(bool &indexed);
    Outcome commandPhase();
    bool answer(const QByteArray &bytes, bool dataReply);
    QByteArray dataReply(int length, const QByteArray &data) const;
    QByteArray replyFor(const QByteArray &cmd);

    Config m_c;
    int m_fd = -1;
    const std::atomic<bool> *m_stop = nullptr;
    QByteArray m_rx;
    QList<QByteArray> m_commands;
    int m_answers = 0;     // answers of the command phase so far
    int m_dataReplies = 0; // data replies of the command phase so far
    bool m_silent = false;
    bool m_lastFrameSent = false; // the answer awaited now is that to the meter's last frame
    int patience() const;
    QByteArray m_lastCmd;
    bool m_writeTurn = false;  // "W|" opened the transaction now running
    bool m_unlocked = false;   // the access code was accepted in this exchange
    QByteArray m_pending;      // setting whose data comes next ("Z|": its sub-command comes next)
    enum class After { Nothing, Close, Silent } m_after = After::Nothing;
    bool F_Setting_Store(const QByteArray &setting, const QByteArray &data);
    qint64 m_sent = 0;
};

// A pseudo-terminal pair in raw mode: the program opens slavePath(), the meter plays on masterFd().
class Pty {
public:
    Pty();
    ~Pty();
    bool ok() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_path; }
    // A descriptor of the program's side held by the pair itself: readable once bytes written on
    // the meter's side have reached the program's side.
    int slaveFd() const { return m_slave; }
    // The meter's side goes away (a cable pulled): the program's side gets a hang-up.
    void hangUp();
    // A meter plugged in again: a new pair, under a new path.
    void replug();
private:
    void open();
    int m_master = -1, m_slave = -1;
    QString m_path;
};

} // namespace metersim
