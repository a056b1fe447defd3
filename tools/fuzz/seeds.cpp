// Writes the meter link's seed inputs (corpus/fuzz_meterlink) from the simulator's own frames:
// kelvane_fuzz_seeds <folder>. The files are checked in; run it again when the frames change.
#include "metersim.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

const char ENQ = 0x05, ACK = 0x06, NAK = 0x15, EOT = 0x04;

// Builds one whole transmission: ENQ, the framed texts numbered from 1, then EOT. An indexed model
// gets its header frame alone and readings is ignored; for others, 3 readings make 7 frames:
// header, P, O, three results and L.
QByteArray records(const metersim::Config &c, int readings)
{
    QByteArray b(1, ENQ);
    QList<QByteArray> texts{metersim::F_HeaderText(c)};
    if (!metersim::F_IsIndexedModel(c.model)) {
        texts << QByteArray("P|1||") + c.serial.toLatin1() + "|||||" << QByteArray("O|1|^^^^^^^^^Q|||");
        for (int i = 0; i < readings; ++i) {
            metersim::Reading r;
            r.value = 40 + 37 * i;
            r.unit = i % 2 ? QStringLiteral("mmol/L") : QStringLiteral("mg/dL");
            // The last digit of the day and the time both follow i: i = 2 gives 202401120614.
            // Minutes stay below 60 for up to 9 readings.
            r.dateTime = QStringLiteral("2024011%1%2").arg(i % 10).arg(600 + i * 7, 4, 10, QLatin1Char('0'));
            texts << metersim::F_ResultText(i + 1, r);
        }
        texts << QByteArray("L|1|N");
    }
    for (int i = 0; i < texts.size(); ++i)
        b += metersim::F_Frame(i + 1, texts.at(i));
    return b + EOT;
}

// Data replies as the meter gives them to the program's commands.
QByteArray replies(const metersim::Config &c, int n)
{
    QByteArray b;
    const QList<QByteArray> data{c.productCode.toLatin1(), "240115", "1230", "2313", "070", "0730", "OK"};
    // Pads or cuts each reply to 9 characters before its ACK, so 070 becomes D|0700000. Past 7
    // replies the list starts again.
    for (int i = 0; i < n; ++i)
        b += (QByteArray("D|") + data.at(i % data.size())).leftJustified(9, '0', true) + ACK;
    return b;
}

bool write(const QString &folder, const char *name, uint8_t settings, uint8_t mode, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The harness input starts with the settings byte, then the mode byte. Starting from a
    // QByteArray makes + append; two plain chars would be summed as integers.
    f.write(QByteArray(1, char(settings)) + char(mode) + bytes);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // QFile creates no folders, so this must come before the first write.
    QDir().mkpath(dir);
    metersim::Config c;
    metersim::Config indexed;
    indexed.model = QStringLiteral("QM-5226");
    indexed.productCode = QStringLiteral("5226-");
    metersim::Reading r;
    // &= still runs every later write after one fails; the failure only shows in the exit code.
    bool ok = true;
    ok &= write(dir, "download", 0x00, 0x00, records(c, 3) + replies(c, 7));
    ok &= write(dir, "download_bytewise", 0x11, 0x04, records(c, 2) + replies(c, 3));
    ok &= write(dir, "download_receive_mode", 0xA6, 0x08, records(c, 5));
    // Two complete transmissions back to back, the second numbering its frames from 1 again.
    ok &= write(dir, "download_twice", 0x39, 0x00, records(c, 1) + records(c, 1));
    ok &= write(dir, "indexed", 0x47, 0x00,
                records(indexed, 0) + replies(indexed, 2) + metersim::F_IndexedReply(indexed, r)
                    + metersim::F_IndexedReply(indexed, r));
    // ENQ directly followed by EOT is a transmission without frames, so the replies come straight
    // after it.
    ok &= write(dir, "settings_write", 0x00, 0x01, QByteArray(1, ENQ) + QByteArray(1, EOT) + replies(c, 4) + QByteArray(6, ACK));
    ok &= write(dir, "memory_clear", 0x11, 0x02, QByteArray(1, ENQ) + QByteArray(1, EOT) + QByteArray(4, ACK) + NAK);
    ok &= write(dir, "settings_read", 0xA6, 0x03, QByteArray(1, ENQ) + QByteArray(1, EOT) + replies(c, 9));
    return ok ? 0 : 1;
}
