/*
 * Plays the meter's side of a serial dialogue over a file descriptor. Meter::run() repeats
 * session(), which sends ENQ and, depending on the answer, goes through recordPhase() or directly
 * to commandPhase(). There, commands ending in a bar are collected, turned into replies by
 * replyFor() and sent through answer(), which puts in the counted faults of that phase. A setting
 * spans several commands, so the previous command, the write turn and the pending setting are kept
 * in Meter and reset by run() before each session. Pty supplies a pseudo-terminal pair to play on.
 */
#include "metersim.h"

#include "meterlink/meterkeys.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace metersim {

namespace {
constexpr char CAN = 0x18;
constexpr char ENQ = 0x05, ACK = 0x06, NAK = 0x15, EOT = 0x04, STX = 0x02, ETX = 0x03, CR = 0x0D,
               LF = 0x0A;
// Unsigned and compared with the raw byte: where char is signed, values above 0x7F would turn
// negative and not match.
constexpr unsigned char kIdxStart = 0x92, kIdxEnd = 0x91;

// Pads with zeros on the left but does not cut: 10 in two digits is "0A", while a value too wide
// makes the field longer.
QByteArray hex(int v, int digits)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(digits, '0');
}
QByteArray dec2(const QString &s, int from) { return s.mid(from, 2).toLatin1(); }
} // namespace

// For these models recordPhase() sends the header alone, and the program fetches the readings by
// index. The first and last tests are prefixes, the middle one is exact; QM-6326 counts as both
// indexed and extended.
bool F_IsIndexedModel(const QString &m)
{
    return m.left(6) == "QM-522" || m == "QM-5731" || m.left(5) == "QM-63";
}

bool F_IsExtendedModel(const QString &m) { return m == "QM-6326" || m == "QM-6338"; }

// The number runs modulo 8, so the eighth frame carries 0. The checksum covers everything from the
// number to ETX, without STX. Frame 2 with the text "O|1" sums to 318, or 0x13E, and is sent with
// "3E".
QByteArray F_Frame(int frameNo, const QByteArray &text)
{
    QByteArray body = QByteArray::number(frameNo % 8) + text + CR + ETX;
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    return STX + body + hex(sum & 0xFF, 2) + CR + LF;
}

QByteArray F_HeaderText(const Config &c)
{
    const QByteArray key = c.headerKey.isEmpty() ? F_MeterHeaderKey_Default() : c.headerKey;
    // The password is derived from the same time that ends the header, so the two must not come
    // from different values.
    QString pw = F_MeterPassword_FromHeaderTime(c.headerTime, key);
    // The second text is for the case that the first happens to be the right password; the result
    // differs from it either way.
    if (c.faults.wrongPassword)
        pw = pw == "AAAAAA" ? "AAAAAB" : "AAAAAA";
    // The product code is padded or cut to exactly five characters, so the serial number starts at
    // a fixed place.
    const QString serialField = c.productCode.leftJustified(5, ' ', true) + c.serial;
    // H, six characters, password, model^soft\rom^serial field, eight empty fields, date-time
    return ("H|\\^&||" + pw + "|" + c.model + "^" + c.softVersion + "\\" + c.romVersion + "^"
            + serialField + "||||||||P|" + c.headerTime)
        .toLatin1();
}

// A prepared valueText takes the place of the plain number, which is how F_Unit_Set() gets
// decimals into the record.
QByteArray F_ResultText(int seq, const Reading &r)
{
    const QString value = r.valueText.isEmpty() ? QString::number(r.value) : r.valueText;
    return ("R|" + QString::number(seq) + "|" + r.testId + "|" + value + "|"
            + r.unit + r.unitSuffix + "||||" + r.status + "|||" + r.dateTime)
        .toLatin1();
}

// An unknown unit is refused before the list is touched. The number in value does not change, so
// indexed replies, which are built from it, are the same under both units. For mmol/L, 97 becomes
// 97 / 18 = "5.4".
bool F_Unit_Set(QList<Reading> &readings, const QString &unit)
{
    const bool mmol = unit == QLatin1String("mmol/L");
    if (!mmol && unit != QLatin1String("mg/dL"))
        return false;
    for (Reading &r : readings) {
        r.unit = unit;
        r.valueText = mmol ? QString::number(r.value / 18.0, 'f', 1) : QString();
    }
    return true;
}

// The same n gives the same list: values 60, 97, 134 and so on, wrapping to stay within 60 to 359,
// four hours apart from 07:00. Zero or less gives an empty list.
QList<Reading> F_Readings_Make(int n)
{
    QList<Reading> out;
    const QDateTime t0(QDate(2024, 1, 1), QTime(7, 0));
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.value = 60 + (i * 37) % 300;
        r.dateTime = t0.addSecs(qint64(i) * 4 * 3600).toString("yyyyMMddHHmm");
        r.flagA = i % 2;
        out << r;
    }
    return out;
}

// The value goes low byte first: 300 is 0x012C and is written "2C01". The time 202401010700
// becomes "0007010124".
QByteArray F_IndexedReply(const Config &c, const Reading &r)
{
    const bool ext = F_IsExtendedModel(c.model);
    const int v = r.value & 0xFFFF;
    QByteArray s = "D|" + hex(v & 0xFF, 2) + hex(v >> 8, 2);
    // yyyymmddhhnn -> minute, hour, day, month, year within the century
    s += dec2(r.dateTime, 10) + dec2(r.dateTime, 8) + dec2(r.dateTime, 6) + dec2(r.dateTime, 4)
        + dec2(r.dateTime, 2);
    s += hex(r.flagA, 1) + hex(r.flagB, 1);
    if (ext)
        s += hex(r.flagC, 1) + hex(r.flagD, 1) + hex(r.elapsed, 2);
    // The fields take 18 characters, or 22 for an extended model. Padding brings them to 24 or 28,
    // and the ACK comes on top.
    s = s.leftJustified(ext ? 28 : 24, '0');
    return s + ACK;
}

Meter::Meter(Config c) : m_c(std::move(c)) {}

// The separate wait applies only between the last frame or reading and the next byte received; a
// negative setting turns it off.
int Meter::patience() const
{
    return m_lastFrameSent && m_c.lastReplyTimeoutMs >= 0 ? m_c.lastReplyTimeoutMs : m_c.replyTimeoutMs;
}

// Waits for one byte and also records it in m_rx. Stop is looked at before the time limit, so a
// stop request wins over a timeout.
Meter::Read Meter::readByte(unsigned char &b, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (m_stop && m_stop->load())
            return Read::Stopped;
        const int left = timeoutMs - int(t.elapsed());
        if (left <= 0)
            return Read::Timeout;
        pollfd p{m_fd, POLLIN, 0};
        // Waits in slices of at most 50 ms so that a stop request is noticed during a long wait.
        const int r = ::poll(&p, 1, qMin(left, 50));
        if (r < 0 && errno != EINTR)
            return Read::Error;
        if (r > 0) {
            if (p.revents & POLLIN) {
                const ssize_t n = ::read(m_fd, &b, 1);
                if (n == 1) {
                    m_rx.append(char(b));
                    m_lastFrameSent = false; // answered
                    return Read::Byte;
                }
                // These errors count as no data yet. EIO is what a pty master gives while the
                // slave side is closed, so the loop goes on until the time is up.
                if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                    return Read::Error;
            }
            // a pty master reports POLLHUP while nobody has the slave open: wait for the program
            if (p.revents & (POLLHUP | POLLERR))
                ::usleep(10000);
        }
    }
}

// Returns true only when all bytes are out. The descriptor may be non-blocking, so a full buffer
// or a partial write is continued, not reported.
bool Meter::send(const QByteArray &bytes)
{
    int done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                ::usleep(1000);
                continue;
            }
            return false;
        }
        done += int(n);
        m_sent += n;
    }
    return true;
}

// Plays at least one session and stops at the first that does not end as Done. Settings, serial
// number and readings changed by the program carry over to the next session. The descriptor stays
// the caller's.
Outcome Meter::run(int fd, const std::atomic<bool> *stop)
{
    m_fd = fd;
    m_stop = stop;
    Outcome last = Outcome::Done;
    for (int s = 0; s < qMax(1, m_c.faults.sessions); ++s) {
        if (s > 0 && m_c.faults.sessionGapMs > 0)
            ::usleep(useconds_t(m_c.faults.sessionGapMs) * 1000);
        if (s > 0 && m_c.faults.sessionGate) {
            while (!m_c.faults.sessionGate()) {
                if (m_stop && m_stop->load())
                    return Outcome::Stopped;
                ::usleep(2000);
            }
        }
        // The fault counters restart too, so a fault set for answer n strikes in each session that
        // gets that far.
        m_answers = m_dataReplies = 0;
        m_silent = m_lastFrameSent = false;
        m_lastCmd.clear();
        m_writeTurn = m_unlocked = false;
        m_pending.clear();
        m_after = After::Nothing;
        last = session();
        if (last != Outcome::Done)
            break;
    }
    return last;
}

// ENQ asks for the line. ACK lets the meter send its records before taking commands, NAK skips
// them, and any other byte ends the session as refused.
Outcome Meter::session()
{
    if (!send(QByteArray(1, ENQ)))
        return Outcome::IoError;
    unsigned char b = 0;
    const Read r = readByte(b, patience());
    if (r == Read::Stopped)
        return Outcome::Stopped;
    if (r != Read::Byte)
        return r == Read::Timeout ? Outcome::NoAnswer : Outcome::IoError;
    if (b == ACK) {
        bool indexed = false;
        const Outcome o = recordPhase(indexed);
        if (o != Outcome::Done)
            return o;
        return commandPhase();
    }
    if (b == NAK) {
        // the program takes the sender's turn: the meter hands the line over
        if (!send(QByteArray(1, EOT)))
            return Outcome::IoError;
        return commandPhase();
    }
    return Outcome::Refused;
}

// Sends one frame at a time and goes on only after an ACK; another answer ends the phase without a
// repeat. indexed is set when the program switches to reading by index.
Outcome Meter::recordPhase(bool &indexed)
{
    QList<QByteArray> texts;
    texts << F_HeaderText(m_c);
    const bool idx = F_IsIndexedModel(m_c.model);
    // An indexed model leaves only the header in the list, which makes it the last frame as well.
    if (!idx) {
        if (m_c.sendPatientRecord)
            texts << QByteArray("P|1||") + m_c.serial.toLatin1() + "|||||";
        texts << (m_c.sendOrderGroup ? QByteArray("O|1|^^^^^^^^^Q|||") : QByteArray("O|1"));
        for (int i = 0; i < m_c.readings.size(); ++i)
            texts << F_ResultText(i + 1, m_c.readings.at(i));
        texts << QByteArray("L|1|N");
    }
    for (int i = 0; i < texts.size(); ++i) {
        QByteArray frame = F_Frame(i + 1, texts.at(i));
        // Byte 0 is STX, byte 1 the frame number, byte 2 the record letter. The checksum is not
        // computed again, so it no longer matches. Fault positions count from 0, frame numbers
        // from 1.
        if (i == m_c.faults.brokenFrameAt)
            frame[2] = 'X';
        // The cut falls right behind ETX, so the checksum and line end are missing.
        if (i == m_c.faults.truncFrameAt) {
            send(frame.left(frame.indexOf(char(ETX)) + 1));
            return Outcome::Faulted;
        }
        // Only the part before ETX goes out ahead of the pause. The rest is left in frame for the
        // ordinary send below.
        if (i == m_c.faults.pauseFrameAt) {
            const int cut = frame.indexOf(char(ETX));
            if (!send(frame.left(cut)))
                return Outcome::IoError;
            ::usleep(useconds_t(m_c.faults.pauseMs) * 1000);
            frame = frame.mid(cut);
        }
        if (!send(frame))
            return Outcome::IoError;
        // Must be set before patience() is asked, which picks the wait by it.
        m_lastFrameSent = i == texts.size() - 1;
        unsigned char b = 0;
        const Read r = readByte(b, patience());
        if (r == Read::Stopped)
            return Outcome::Stopped;
        if (r != Read::Byte)
            return r == Read::Timeout ? Outcome::NoAnswer : Outcome::IoError;
        // Accepted only as the answer to the header. The EOT hands over the line, and the reading
        // by index then runs in commandPhase().
        if (i == 0 && b == kIdxStart) {
            indexed = true;
            return send(QByteArray(1, EOT)) ? Outcome::Done : Outcome::IoError;
        }
        if (b != ACK)
            return Outcome::Refused;
    }
    // the meter's records are all acknowledged: it hands the line over for the settings dialogue
    return send(QByteArray(1, EOT)) ? Outcome::Done : Outcome::IoError;
}

// length includes the closing ACK. dataReply(9, "005") gives "D|005000" and the ACK; data that is
// too long is cut.
QByteArray Meter::dataReply(int length, const QByteArray &data) const
{
    return (QByteArray("D|") + data).leftJustified(length - 1, '0', true) + ACK;
}

// What a command means can depend on the one before it, so the tests on prev come first: after
// "E|", the text "C|" is index 12 and not a setting. A one-byte result is a plain answer;
// commandPhase() treats anything longer as data.
QByteArray Meter::replyFor(const QByteArray &cmd)
{
    const Settings &s = m_c.settings;
    const QByteArray prev = m_lastCmd;
    m_lastCmd = cmd;
    if (prev == "E|" || prev == "N|") {
        bool ok = false;
        // The index is hexadecimal without its bar, counted from 0: "1F|" is reading 31. An index
        // outside the list gets NAK.
        const int idx = QByteArray(cmd).chopped(1).toInt(&ok, 16);
        if (!ok || idx < 0 || idx >= m_c.readings.size())
            return QByteArray(1, NAK);
        m_lastFrameSent = idx == m_c.readings.size() - 1;
        return F_IndexedReply(m_c, m_c.readings.at(idx));
    }
    if (prev == "X|") {
        const QByteArray code = m_c.accessCode.isEmpty() ? F_MeterAccessCode_Default()
                                                          : m_c.accessCode.toLatin1();
        // A wrong code also withdraws an earlier unlock. Both replies are ten bytes long, but the
        // refusal has no ACK at its end.
        m_unlocked = cmd == code + "|";
        return m_unlocked ? dataReply(10, "OK") : QByteArray("N|").leftJustified(10, '0');
    }
    if (cmd == "W|" || cmd == "R|") {
        // Either command starts a new turn and drops a setting that was named but not yet given
        // its value.
        m_writeTurn = cmd == "W|";
        m_pending.clear();
        return QByteArray(1, ACK);
    }
    if (m_writeTurn) {
        const bool ten = m_c.productCode.startsWith("6326") || m_c.productCode.startsWith("6338");
        // The command right after "W|" names what to write. "M|" acts at once and empties the
        // readings; a listed setting is remembered until its value arrives.
        if (prev == "W|") {
            if (cmd == "M|") {
                if (m_c.faults.refuseSetting == "M|")
                    return QByteArray(1, NAK);
                m_c.readings.clear();
                return QByteArray(1, ACK);
            }
            // the extended settings of 6326/6338 only after the access code
            if (ten && (cmd == "Z|" || cmd == "G|") && !m_unlocked)
                return QByteArray(1, NAK);
            // settings the meter takes; anything else ("X|", "V|" of the indexed read) is a plain command
            static const QList<QByteArray> kSettings = {"C|", "D|", "T|", "S|", "G|", "Z|"};
            if (kSettings.contains(cmd))
                m_pending = cmd;
            return QByteArray(1, ACK);
        }
        // "Z|" takes one step more: the command after it names the actual setting, and the one
        // after that brings the value, as in W|, Z|, _HYP|, value.
        if (m_pending == "Z|") {
            m_pending = cmd;
            return QByteArray(1, ACK);
        }
        if (!m_pending.isEmpty()) {
            // Taken over and cleared before the store, so the turn ends whether or not the value
            // is accepted. The next setting needs its own "W|".
            const QByteArray setting = m_pending;
            m_pending.clear();
            m_writeTurn = false;
            // A configured refusal is tested first, so the value is not stored then. m_after tells
            // commandPhase() what to do once the NAK is out.
            if (setting == m_c.faults.refuseSetting || !F_Setting_Store(setting, cmd.chopped(1))) {
                m_after = m_c.faults.silentAfterNak ? After::Silent : After::Close;
                return QByteArray(1, NAK);
            }
            return QByteArray(1, ACK);
        }
    }
    // From here on the commands read back the values that F_Setting_Store() keeps.
    if (cmd == "C|")
        return dataReply(8, hex(s.cHigh, 1) + hex(s.cLow, 1));
    if (cmd == "D|")
        return dataReply(12, s.date.toLatin1());
    // Capped at 999 so that the count fits its three digits.
    if (cmd == "M|")
        return dataReply(9, QByteArray::number(qMin(int(m_c.readings.size()), 999)).rightJustified(3, '0'));
    if (cmd == "T|")
        return dataReply(10, s.time.toLatin1());
    if (cmd == "S|")
        return dataReply(13, m_c.serial.toLatin1());
    if (cmd == "P|")
        return dataReply(11, m_c.productCode.toLatin1());
    if (cmd == "G|") {
        const bool ten = m_c.productCode.startsWith("6326") || m_c.productCode.startsWith("6338");
        if (ten)
            return dataReply(10, hex(s.g3, 1) + hex(s.g4, 1) + hex(s.g5, 1) + hex(s.g6, 1));
        return dataReply(8, hex(s.g3, 1) + hex(s.g4, 1));
    }
    if (cmd == "_HYP|")
        return dataReply(38, hex(s.hypo, 4));
    if (cmd.startsWith("_ALM") && cmd.size() == 6) {
        // The digit is held within 1 to 4 and turned into an array index: "_ALM3|" uses index 2,
        // "_ALM9|" index 3.
        const int n = qBound(1, cmd.at(4) - '0', 4) - 1;
        return dataReply(38, "0000" + hex(s.alarmHour[n], 4) + hex(s.alarmMinute[n], 4));
    }
    // R|, W|, X|, Z|, V|, 1|, E|, N| and any command the meter takes without data
    return QByteArray(1, ACK);
}

// d is the value without its bar. A wrong length or unknown setting gives false, and hexadecimal
// fields are all parsed before the first is assigned, so a bad digit changes nothing.
bool Meter::F_Setting_Store(const QByteArray &setting, const QByteArray &d)
{
    Settings &s = m_c.settings;
    bool ok = true;
    auto hx = [&](const QByteArray &t) {
        bool good = false;
        const int v = t.toInt(&good, 16);
        ok = ok && good;
        return v;
    };
    if (setting == "C|" && d.size() == 2) {
        const int hi = hx(d.left(1)), lo = hx(d.mid(1, 1));
        if (ok) {
            s.cHigh = hi;
            s.cLow = lo;
        }
    } else if (setting == "D|" && d.size() == 6) {
        // Date, time and serial number are checked for length only and kept as text.
        s.date = QString::fromLatin1(d);
    } else if (setting == "T|" && d.size() == 4) {
        s.time = QString::fromLatin1(d);
    } else if (setting == "S|" && d.size() == 7) {
        // Goes into the configuration, so the header of the next session carries the new number.
        m_c.serial = QString::fromLatin1(d);
    } else if (setting == "G|" && (d.size() == 4 || d.size() == 2)) {
        const int a = hx(d.left(1)), b = hx(d.mid(1, 1));
        // The two-digit form leaves g5 and g6 as they were.
        const int c = d.size() == 4 ? hx(d.mid(2, 1)) : s.g5, e = d.size() == 4 ? hx(d.mid(3, 1)) : s.g6;
        if (ok) {
            s.g3 = a;
            s.g4 = b;
            s.g5 = c;
            s.g6 = e;
        }
    } else if (setting == "_HYP|" && d.size() == 16) {
        const int v = hx(d.mid(2, 2));
        if (ok)
            s.hypo = v;
    } else if (setting == "_AMT|" && d.size() == 16) {
        // The first four characters are read as decimal, the next four as hexadecimal seconds:
        // "00010E10" gives 1 and 3600.
        const int sec = hx(d.mid(4, 4));
        if (ok) {
            s.mealTimerOn = d.left(4).toInt();
            s.mealTimerSec = sec;
        }
    } else if (setting.startsWith("_ALM") && setting.size() == 6 && d.size() == 16) {
        const int n = qBound(1, setting.at(4) - '0', 4) - 1;
        // The first four characters are skipped, as in the reply to "_ALM": hour "0007" and minute
        // "001E" mean 7:30.
        const int h = hx(d.mid(4, 4)), m = hx(d.mid(8, 4));
        if (ok) {
            s.alarmHour[n] = h;
            s.alarmMinute[n] = m;
        }
    } else {
        return false;
    }
    return ok;
}

// Each call counts as one answer, even when nothing is sent. Silence returns true because the line
// has not failed; commandPhase() then runs into its timeout and reports Faulted.
bool Meter::answer(const QByteArray &bytes, bool isData)
{
    const int n = m_answers++;
    if (n == m_c.faults.silentAtReply)
        m_silent = true;
    if (m_silent)
        return true;
    if (n == m_c.faults.nakAtReply)
        return send(QByteArray(1, NAK));
    if (isData) {
        const int d = m_dataReplies++;
        if (d == m_c.faults.brokenReplyAt) {
            QByteArray broken = bytes;
            // The length stays right and only the last byte is wrong.
            broken[broken.size() - 1] = 'X';
            return send(broken);
        }
    }
    return send(bytes);
}

// Control characters have a meaning only between commands; once a command has begun, bytes are
// collected until the bar.
Outcome Meter::commandPhase()
{
    QByteArray cmd;
    QList<QByteArray> phase; // commands of this turn
    for (;;) {
        unsigned char b = 0;
        const Read r = readByte(b, patience());
        if (r == Read::Stopped)
            return Outcome::Stopped;
        if (r == Read::Timeout)
            return m_silent ? Outcome::Faulted : Outcome::NoAnswer;
        if (r == Read::Error)
            return Outcome::IoError;
        const char c = char(b);
        if (cmd.isEmpty()) {
            if (c == ENQ) {
                if (!answer(QByteArray(1, ACK), false))
                    return Outcome::IoError;
                continue;
            }
            if (c == EOT) {
                // the program closes its turn; the meter closes the exchange
                if (m_silent)
                    return Outcome::Faulted;
                if (!send(QByteArray(1, ENQ)))
                    return Outcome::IoError;
                // after a product-code turn the program takes the line again (NAK) for its write
                if (phase == QList<QByteArray>{"R|", "P|"}) {
                    // Only a NAK reopens the dialogue for another turn. Any other byte, a timeout
                    // or a read error still ends the session as Done.
                    unsigned char n = 0;
                    const Read rn = readByte(n, patience());
                    if (rn == Read::Stopped)
                        return Outcome::Stopped;
                    if (rn == Read::Byte && n == NAK) {
                        if (!send(QByteArray(1, EOT)))
                            return Outcome::IoError;
                        phase.clear();
                        continue;
                    }
                }
                return Outcome::Done;
            }
            if (c == CAN) {
                // the write turn is over; the meter closes the exchange
                return send(QByteArray(1, ENQ)) ? Outcome::Done : Outcome::IoError;
            }
            if (b == kIdxEnd) {
                if (m_silent)
                    return Outcome::Faulted;
                return send(QByteArray(1, EOT)) ? Outcome::Done : Outcome::IoError;
            }
            // A stray acknowledgement between commands must not become the first character of the
            // next one.
            if (c == ACK || c == NAK)
                continue;
        }
        cmd.append(c);
        if (c == '|') {
            // m_commands logs every command received, while phase holds those of the current turn
            // for the comparison above.
            m_commands << cmd;
            phase << cmd;
            const QByteArray reply = replyFor(cmd);
            const bool isData = reply.size() > 1;
            cmd.clear();
            if (!answer(reply, isData))
                return Outcome::IoError;
            // Acted on after the reply was sent, so the NAK itself still reaches the program
            // before the silence or the closing ENQ.
            if (m_after == After::Silent) {
                m_silent = true;
            } else if (m_after == After::Close) {
                m_after = After::Nothing;
                return send(QByteArray(1, ENQ)) ? Outcome::Done : Outcome::IoError;
            }
        }
    }
}

Pty::Pty() { open(); }

// Both ends stay open here. Holding the slave keeps the master from seeing a hang-up when the
// program closes its side.
void Pty::open()
{
    char name[256] = {0};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    termios t{};
    // Without raw mode the terminal would echo the meter's bytes back to it and translate line
    // ends.
    if (::tcgetattr(m_slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_slave, TCSANOW, &t);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_path = QString::fromLocal8Bit(name);
}

Pty::~Pty() { hangUp(); }

// The descriptors are set to -1, so a second call, such as the destructor's after an explicit one,
// closes nothing.
void Pty::hangUp()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

// Opens a new pair, so the descriptor and slave path fetched earlier no longer apply and must be
// asked for again.
void Pty::replug()
{
    hangUp();
    open();
}

} // namespace metersim
