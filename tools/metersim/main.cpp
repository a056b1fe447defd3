// kelvane_metersim: plays one meter on a serial device or a new pseudo-terminal.
//
//   kelvane_metersim [--device PATH | --pty] [--model QM-5214] [--product 5214-]
//                    [--serial 1234567] [--readings N] [--time yyyymmddhhnn]
//                    [--nak-at N] [--broken-reply N] [--silent-at N] [--broken-frame N]
//                    [--trunc-frame N] [--wrong-password] [--sessions N] [--wait-ms N]
//                    [--unit mg/dL|mmol/L]
//
// With --pty it prints the slave path to give the program (KELVANE_COM1=<path>) and waits for it.
#include "metersim.h"

#include <QCoreApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace metersim;

// Returns a descriptor the caller owns, or -1. O_NOCTTY keeps the line from becoming the
// controlling terminal, and O_NONBLOCK suits the meter, which waits in poll() and retries writes
// itself.
static int openDevice(const QString &path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios t{};
    // A path that is not a terminal fails here and is used as it is. Raw mode keeps the driver
    // from echoing or translating the protocol's control characters.
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B19200);
        ::cfsetospeed(&t, B19200);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// Turns the options into a Config, picks the descriptor to play on and runs the meter. Exit
// status: 0 when the exchange finished, 1 for any other outcome, 2 for a wrong option value or a
// line that cannot be opened.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QList<QCommandLineOption> opts = {
        {"device", "Serial device to play on.", "path"},
        {"pty", "Create a pseudo-terminal and print its slave path."},
        {"model", "Model text of the header.", "model", "QM-5214"},
        {"product", "Product code (5 characters).", "code", ""},
        {"serial", "Serial number (7 characters).", "serial", "1234567"},
        {"readings", "Number of stored readings.", "n", "5"},
        {"time", "Header date-time yyyymmddhhnn.", "time", ""},
        {"nak-at", "Answer NAK at the n-th answer of the command phase.", "n", "-1"},
        {"broken-reply", "Break the n-th data reply.", "n", "-1"},
        {"silent-at", "Fall silent at the n-th answer.", "n", "-1"},
        {"broken-frame", "Garble the record letter of frame n.", "n", "-1"},
        {"trunc-frame", "Cut frame n and fall silent.", "n", "-1"},
        {"pause-frame", "Send frame n's tail (from ETX) after --pause-ms.", "n", "-1"},
        {"pause-ms", "Pause inside the frame of --pause-frame.", "ms", "1000"},
        {"wrong-password", "Send a header password the program refuses."},
        {"sessions", "Repeat the whole exchange n times.", "n", "1"},
        {"wait-ms", "How long to wait for the program's answers.", "ms", "20000"},
        {"last-wait-ms", "How long to wait for the answer to the last frame (default: --wait-ms).", "ms", "-1"},
        {"unit", "Unit of a record-frame meter's readings: mg/dL or mmol/L.", "unit", "mg/dL"},
    };
    p.addOptions(opts);
    p.process(app);

    Config c;
    c.model = p.value("model");
    c.productCode = p.value("product");
    // The four digits behind "QM-" and a dash: QM-5214 gives "5214-".
    if (c.productCode.isEmpty())
        c.productCode = c.model.mid(3, 4) + "-";
    c.serial = p.value("serial");
    // Without the option the time that Config starts with stays in force.
    if (!p.value("time").isEmpty())
        c.headerTime = p.value("time");
    c.readings = F_Readings_Make(p.value("readings").toInt());
    // Has to follow the making of the readings, because it rewrites the unit and value text of
    // those already in the list.
    if (!F_Unit_Set(c.readings, p.value("unit"))) {
        std::fprintf(stderr, "--unit takes mg/dL or mmol/L\n");
        return 2;
    }
    // The fault positions count from 0, so 0 hits the first answer or frame, and the default -1
    // matches none. Text that is not a number is read as 0.
    c.faults.nakAtReply = p.value("nak-at").toInt();
    c.faults.brokenReplyAt = p.value("broken-reply").toInt();
    c.faults.silentAtReply = p.value("silent-at").toInt();
    c.faults.brokenFrameAt = p.value("broken-frame").toInt();
    c.faults.truncFrameAt = p.value("trunc-frame").toInt();
    c.faults.pauseFrameAt = p.value("pause-frame").toInt();
    c.faults.pauseMs = p.value("pause-ms").toInt();
    c.faults.wrongPassword = p.isSet("wrong-password");
    c.faults.sessions = p.value("sessions").toInt();
    c.replyTimeoutMs = p.value("wait-ms").toInt();
    // A negative value makes the meter use --wait-ms for the last answer as well.
    c.lastReplyTimeoutMs = p.value("last-wait-ms").toInt();

    int fd = -1;
    Pty *pty = nullptr;
    // --pty wins when both options are given. The object owns the descriptor the meter plays on,
    // so it is deleted only after run() has returned.
    if (p.isSet("pty")) {
        pty = new Pty;
        if (!pty->ok()) {
            std::fprintf(stderr, "cannot open a pseudo-terminal\n");
            return 2;
        }
        std::printf("%s\n", pty->slavePath().toLocal8Bit().constData());
        // Standard output is block-buffered when piped. Without the flush, whoever started the
        // simulator would wait for the path while the meter waits for the program.
        std::fflush(stdout);
        fd = pty->masterFd();
    } else if (p.isSet("device")) {
        fd = openDevice(p.value("device"));
        if (fd < 0) {
            std::fprintf(stderr, "cannot open %s\n", p.value("device").toLocal8Bit().constData());
            return 2;
        }
    } else {
        std::fprintf(stderr, "give --device PATH or --pty\n");
        return 2;
    }

    Meter meter(c);
    const Outcome o = meter.run(fd);
    // Indexed by the outcome's number, so the texts must keep the order of the Outcome values.
    static const char *names[] = {"done", "no answer", "refused", "stopped", "i/o error", "faulted"};
    std::fprintf(stderr, "metersim: %s\n", names[int(o)]);
    // Null when --device was used, and then this does nothing.
    delete pty;
    return o == Outcome::Done ? 0 : 1;
}
