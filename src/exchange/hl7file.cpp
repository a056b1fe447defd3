// HL7 file names and the append of a message to its file in the HL7 folder.
#include "exchange/hl7.h"

#include "frame/errlog.h"
#include "frame/files.h"
#include "frame/slots.h"
#include "frame/units.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "platform/strconv.h"
#include "records/dbquery.h"
#include "records/patient.h"
#include "settings/master.h"
#include "uitexts/uitexts_gen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A folder setting as a path of this system ending in "/" (the settings write Windows' "\").
QString folderPath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// The date part of a file name: YYYY, YY, MM, M, DD, D, HH, H, NN, N, SS, S in either case (an M
// code right after an hour code means minutes); every other character is copied.
QString datePattern_Format(const QDateTime &now, const QString &pattern)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        if (!QStringLiteral("ymdhns").contains(c)) {
            out += pattern.at(i++);
            continue;
        }
        int n = 0;
        while (i < pattern.size() && pattern.at(i).toLower() == c) {
            ++n;
            ++i;
        }
        auto num = [&](int v) { return n >= 2 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v); };
        const char code = c.toLatin1();
        if (code == 'y')
            out += n >= 3 ? QString::number(now.date().year()) : num(now.date().year() % 100);
        else if (code == 'm')
            out += afterHour ? num(now.time().minute()) : num(now.date().month());
        else if (code == 'd')
            out += num(now.date().day());
        else if (code == 'h')
            out += num(now.time().hour());
        else if (code == 'n')
            out += num(now.time().minute());
        else
            out += num(now.time().second());
        afterHour = code == 'h';
    }
    return out;
}

void fileError_Show(int number) { S_Error_Show(number, F_ErrorText_Get(number)); }

} // namespace

QString F_Hl7Day_Get(const QString &dateText)
{
    const QString t = dateText.trimmed();
    // A text of ASCII characters is cut into its digit runs by hand: every reading of an output
    // passes here, and the expressions cost more than the rest of its group.
    bool ascii = true, allDigits = true;
    QStringList runs;
    bool inRun = false;
    for (qsizetype i = 0; i < t.size() && ascii; ++i) {
        const char16_t c = t.at(i).unicode();
        ascii = c < 0x80;
        const bool digit = c >= '0' && c <= '9';
        allDigits = allDigits && digit;
        if (digit && !inRun)
            runs << QString();
        if (digit)
            runs.last() += QChar(c);
        inRun = digit;
    }
    static const QRegularExpression digits8(QStringLiteral("^\\d{8}\\z"));
    QDate d;
    if (ascii ? allDigits && t.size() == 8 : digits8.match(t).hasMatch()) {
        d = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    } else {
        static const QRegularExpression nonDigits(QStringLiteral("\\D+"));
        const QStringList p = ascii ? runs : t.split(nonDigits, Qt::SkipEmptyParts);
        if (p.size() == 3) {
            if (p[0].size() == 4) {
                d = QDate(p[0].toInt(), p[1].toInt(), p[2].toInt());
            } else if (p[2].size() == 4) {
                // Day and month in the order of the date-input format.
                const QString f = L_S_DATE_FORMAT_IMPUTMAN_01.toLower();
                const bool dayFirst = f.indexOf(QLatin1Char('d')) < f.indexOf(QLatin1Char('m'));
                d = dayFirst ? QDate(p[2].toInt(), p[1].toInt(), p[0].toInt())
                             : QDate(p[2].toInt(), p[0].toInt(), p[1].toInt());
            }
        }
    }
    if (!d.isValid())
        throw TypeMismatch();
    return F_StoredDay_Text(d);
}

QString F_Hl7Hhnn_Get(const QString &time)
{
    const int v = F_TimeHhmm_Get(time);
    return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}

QString F_HL7Folder_Get(bool warn)
{
    const QString set = folderPath(G_HL7_SAVE_PATH);
    if (!set.isEmpty() && F_FolderExists(set))
        return set;
    // A set folder that is gone is no error: the default folder takes the file; the setting stays.
    if (!set.isEmpty() && warn)
        F_MsgBox(L_C_MDL_MESSAGE_MESSAGE_30, vbExclamation);
    if (!S_SaveDataDir_Make()) {
        fileError_Show(76);
        return QString();
    }
    return folderPath(F_Hl7SavePathDefault_Get());
}

QString F_HL7FileName_Get(const QString &folder)
{
    QString name = G_HL7_FILE_NM_FMT.isEmpty() ? QString() : datePattern_Format(F_Now(), G_HL7_FILE_NM_FMT);
    // Patient data becomes one safe name component, so that no ID or name can leave the folder.
    QString added;
    if (G_HL7_FILE_NM_ADD == QLatin1String("1"))
        added = G_PATIENT_ID;
    else if (G_HL7_FILE_NM_ADD == QLatin1String("2"))
        added = F_NarrowText_Get(G_NAME_KANA);
    else if (G_HL7_FILE_NM_ADD == QLatin1String("3"))
        added = G_PATIENT_NM;
    if (!added.isEmpty())
        name += F_SafeFileName(added);
    name = G_HL7_FILE_NM_PREFIX + name;

    const QString suffix = G_HL7_FILE_NM_SUFFIX;
    if (suffix.size() > 5 && suffix.mid(suffix.size() - 6, 2) == QLatin1String("00")) {
        name += suffix;
        const int seq = F_FileSeq_Next(name, folder);
        // Only the "00" of the suffix takes the number; zeros of the date part or ID stay.
        if (seq > 0)
            name = name.left(name.size() - 6) + QStringLiteral("%1").arg(seq, 2, 10, QLatin1Char('0')) + name.right(4);
    } else if (suffix.size() == 4) {
        name += suffix;
    }
    return name;
}

bool F_HL7Append_Write(const QString &path, const QString &message)
{
    const QByteArray bytes = F_SysEncode(message + QStringLiteral("\r\n"));
    QFile f(path);
    // Unbuffered: nothing of a failed write may stay behind to be written when the file closes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const bool noFolder = !QFileInfo(QFileInfo(path).path()).isDir();
        fileError_Show(noFolder ? 76 : f.error() == QFileDevice::PermissionsError ? 70 : 75);
        return false;
    }
    const qint64 before = f.size();
    const bool written = f.write(bytes) == bytes.size();
    if (!written) {
        // Half a message would be read by the receiver as a broken one: take it back out.
        if (!f.isSequential())
            f.resize(before);
        f.close();
        fileError_Show(57);
        return false;
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        fileError_Show(57);
        return false;
    }
    // Every message is the current patient's: a name the code page cannot carry went into the
    // file as substitutes, which the receiver would take for the name.
    if (!F_SysEncodable(G_PATIENT_NM) || !F_SysEncodable(G_NAME_KANA))
        S_EncodeLoss_Show({G_PATIENT_ID + QLatin1Char(' ') + G_PATIENT_NM});
    return true;
}

bool S_HL7File_Write(const QString &message, bool withMessages)
{
    const QString folder = F_HL7Folder_Get(withMessages);
    if (folder.isEmpty())
        return false;
    if (!F_HL7Append_Write(folder + F_HL7FileName_Get(folder), message))
        return false;
    if (withMessages)
        F_MsgBox(L_F_HINKAI_DATA_DISP_MESSAGE_07, vbInformation);
    return true;
}
