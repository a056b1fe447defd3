/*
 * Settles what the program needs around its start: the resource paths, the database file, the port
 * number, the command-line switches, the computer name and the lock against a second instance; it
 * also writes the error log. S_ResourcePaths_Set has to run before F_DbPath_Get, which finds the
 * remembered database through G_DbPointerFile. A remembered path is used only if the file exists
 * and has the expected name; otherwise the Database folder beside the program is tried. The
 * instance lock lives in a file-level pointer until S_Instance_Unlock.
 */
#include "frame/startup.h"
#include "frame/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/progend.h"
#include "platform/inisettings.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>
#include <memory>

// ---- resource paths ----------------------------------------------------------------------------

void S_ResourcePaths_Set()
{
    const QString res = F_AppPath() + QStringLiteral("/Resource/");
    G_DbPointerFile = res + QStringLiteral("Pradix.knr");
    G_PortFile = res + QStringLiteral("Qmcomm.mas");
    G_LanguageFile = res + QStringLiteral("Language.txt");
    G_MessageDbPath = res + QStringLiteral("MessageData_V.mdb");
}

// ---- database location -------------------------------------------------------------------------

bool F_DbName_Check(const QString &path)
{
    // The file must be Pradix.mdb inside some folder: a bare file name is refused.
    const QString tail = path.right(11);
    // The tail is one separator plus the ten characters of the name: "C:/Data/PRADIX.MDB" passes,
    // "C:/MyPradix.mdb" fails because "y" stands before the name. The size test comes first
    // because at(0) needs a character.
    return tail.size() == 11 &&
           (tail.at(0) == QLatin1Char('/') || tail.at(0) == QLatin1Char('\\')) &&
           tail.mid(1).compare(QLatin1String("Pradix.mdb"), Qt::CaseInsensitive) == 0;
}

bool F_DbFile_Exists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo fi(path);
    // A hidden file counts as missing, so F_DbPath_Get falls back to the default path for it.
    return fi.exists() && fi.isFile() && !fi.isHidden();
}

static bool writePointerFile(const QString &dbPath)
{
    // QSaveFile writes to a temporary file and replaces the pointer file only in commit(), so a
    // failed write leaves the old path readable.
    QSaveFile f(G_DbPointerFile);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(F_SysEncode(dbPath) + "\r\n");
    return f.commit();
}

QString F_DbPath_Get()
{
    QString remembered;
    QFileInfo pointer(G_DbPointerFile);
    if (pointer.exists() && pointer.size() > 0) {
        QFile f(G_DbPointerFile);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray line = f.readLine();
            // The line end that writePointerFile adds has to go, or the path would match no file.
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            remembered = F_SysDecode(line);
        }
    }
    if (!remembered.isEmpty() && F_DbFile_Exists(remembered)) {
        if (F_DbName_Check(remembered))
            return remembered;
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_01 + "< " + "Pradix.mdb" + " >", vbOKOnly | vbExclamation);
        // Emptied so that the last step treats a wrong name like no path at all and overwrites the
        // pointer file.
        remembered.clear();
    }
    const QString defaultPath = F_AppPath() + QStringLiteral("/Database/Pradix.mdb");
    if (!F_DbFile_Exists(defaultPath)) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_06, vbOKOnly | vbExclamation);
        S_Program_End(1);
    }
    // A path still remembered here names a file that was not found. The pointer file then stays as
    // it is, so the next start tries that path again.
    if (!remembered.isEmpty()) {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_04 + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_05, vbOKOnly | vbExclamation);
    } else {
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_02 + "\r\n\r\n" + L_C_MDL_MESSAGE_MESSAGE_03, vbOKOnly | vbInformation);
        writePointerFile(defaultPath);
    }
    return defaultPath;
}

// ---- port file ---------------------------------------------------------------------------------

int F_PortFile_Read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) // creates an empty file when there is none
        return 0;
    const QByteArray rec = f.read(2);
    if (rec.size() < 2)
        return 0; // an empty record reads as 0
    // Low byte first: 3 and 0 give 3, while 255 and 255 give -1, which F_PortFile_Port turns into
    // 1. Going through quint8 keeps a byte above 127 from spreading its sign into the high byte.
    return static_cast<qint16>(static_cast<quint8>(rec[0]) | (static_cast<quint8>(rec[1]) << 8));
}

// 0 passes unchanged, so an empty or unreadable port file ends up as 0, not as 1.
int F_PortFile_Port(int stored) { return (stored < 0 || stored > 16) ? 1 : stored; }

// ---- web-service address ----------------------------------------------------------------------

QString F_WebBaseUrl_Get(const QString &code);

// ---- command line ------------------------------------------------------------------------------

void S_CommandLine_Read(const QString &commandLine)
{
    // A value ends at the next hyphen: "-Patient 123 -Debug 1" gives "", "Patient 123 " and "Debug
    // 1".
    const QStringList pieces = commandLine.split(QLatin1Char('-'));
    for (const QString &piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        // The switch name must open the piece in exactly this case, and its value is what follows
        // the first blank, up to the next one.
        const QStringList words = piece.split(QLatin1Char(' '));
        if (words.size() < 2)
            continue;
        if (words[0] == QLatin1String("Debug")) {
            G_WebBaseUrl = F_WebBaseUrl_Get(words[1]);
        } else if (words[0] == QLatin1String("Patient")) {
            // "Patient" followed only by a blank carries no id: it must not arm the one-patient run.
            if (words[1].trimmed().isEmpty())
                continue;
            G_AutoDispPatientId = words[1].trimmed();
            G_CmdLinePatientFlg = true;
        }
    }
}

// ---- error log ---------------------------------------------------------------------------------

QString F_ErrorText_Get(int number)
{
    static const QHash<int, QString> texts = {
        {3, "Return without GoSub"}, {5, "Invalid procedure call or argument"}, {6, "Overflow"},
        {7, "Out of memory"}, {9, "Subscript out of range"}, {11, "Division by zero"},
        {13, "Type mismatch"}, {52, "Bad file name or number"}, {53, "File not found"},
        {54, "Bad file mode"}, {55, "File already open"}, {57, "Device I/O error"},
        {58, "File already exists"}, {61, "Disk full"}, {62, "Input past end of file"},
        {67, "Too many files"}, {68, "Device unavailable"}, {70, "Permission denied"},
        {71, "Disk not ready"}, {75, "Path/File access error"}, {76, "Path not found"},
        {91, "Object variable or With block variable not set"}, {94, "Invalid use of Null"},
        {8002, "Invalid port number"}, {8005, "Port already open"}, {8010, "The hardware is not available"},
        {8012, "The device is not open"}, {8015, "Could not set comm state"}, {8020, "Error reading comm device"},
    };
    return texts.value(number, QStringLiteral("Application-defined or object-defined error"));
}

QByteArray F_ErrLog_Record(const QString &time, long line, int number, const QString &place)
{
    // Blanks go in front and the right end is kept, so a long value loses its beginning. "9:05:07"
    // becomes three blanks and the time. Time and error number fill exactly 10 and 6 characters;
    // place and line get only 6 and 5 blanks, so short ones stay below their limits of 15 and 10.
    auto right = [](const QString &s, int n) { return s.right(n); };
    QString rec = QStringLiteral("TIME = ") + right(QString(10, ' ') + time, 10) +
                  QStringLiteral("  ERROR FORM = ") + right(QString(6, ' ') + place, 15) +
                  QStringLiteral("  ERROR POINT = ") + right(QString(5, ' ') + QString::number(line), 10) +
                  QStringLiteral("  ERROR № = ") + right(QString(6, ' ') + QString::number(number), 6) +
                  QStringLiteral("  ERROR COMENT = ") + F_ErrorText_Get(number) + QStringLiteral("\r");
    return F_SysEncode(rec);
}

void S_ErrLog_Write(long line, int number, const QString &place, const QString &description)
{
    G_MsgBoxOpen = 1;
    F_MsgBox(QStringLiteral("ERROR № = '") + QString::number(number) + QStringLiteral("'ERROR FORM = '") + place +
                 QStringLiteral("' ERROR POINT = '") + QString::number(line) + QStringLiteral("'") +
                 QStringLiteral("\r\n") + description,
             vbOKOnly);
    G_MsgBoxOpen = 0;

    // From here on nothing is reported: the box has been shown, the log is best effort.
    const QString dir = F_AppPath() + QStringLiteral("/ErrorLogBox");
    QDir().mkpath(dir);
    // One clock reading serves both the file name and the record, so an entry written around
    // midnight lands in the file of its own day.
    const QDateTime now = F_Now();
    QFile f(dir + QStringLiteral("/Erlog") + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"));
    if (!f.open(QIODevice::Append))
        return;
    f.write(F_ErrLog_Record(now.toString(QStringLiteral("H:mm:ss")), line, number, place) + "\r\n");
}

void F_ComputerName_Get()
{
    const QString name = QSysInfo::machineHostName().left(100);
    G_TERM_ID = name;
}

// ---- another instance --------------------------------------------------------------------------

static std::unique_ptr<QLockFile> g_instanceLock;

bool F_Instance_Lock()
{
    // A second QLockFile on the same path would fail even within this process, so a lock already
    // held counts as success.
    if (g_instanceLock)
        return true;
    auto lock = std::make_unique<QLockFile>(F_AppPath() + QStringLiteral("/kelvane.lock"));
    // Zero means no waiting. The lock moves to the file-level pointer only after success, so a
    // failed try leaves that null and can be repeated.
    if (!lock->tryLock(0))
        return false;
    g_instanceLock = std::move(lock);
    return true;
}

// Destroying the QLockFile releases the lock; with none held this does nothing.
void S_Instance_Unlock() { g_instanceLock.reset(); }
