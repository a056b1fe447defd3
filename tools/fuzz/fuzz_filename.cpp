// The safe file-name helper: whatever a patient's data holds, its name is one plain component of
// a file name, never a path, a special name or a hidden file, and a name that was already safe
// stays as it is.
#include "fuzzkit.h"

#include "frame/files.h"

namespace {

QString shown(const QString &text) { return QStringLiteral("value \"") + text + QLatin1Char('"'); }

bool plain(const QString &name)
{
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char('.'))
        && !name.endsWith(QLatin1Char(' '));
}

} // namespace

// After the settings byte: the value (UTF-8).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString value = QString::fromUtf8(F_FuzzSettings_Apply(data, size));
    const QString name = F_SafeFileName(value);
    FUZZ_CHECK(plain(name), shown(value) + " named \"" + name + "\"");
    FUZZ_CHECK(name != QLatin1String(".") && name != QLatin1String(".."), shown(value));
    FUZZ_CHECK(!name.contains(QChar(0)), shown(value));
    // One character for one: names of different values differ where they were safe.
    FUZZ_CHECK(name.size() == qMax<qsizetype>(1, value.size()), shown(value) + " named \"" + name + "\"");
    FUZZ_CHECK(!plain(value) || name == value, shown(value) + " named \"" + name + "\"");
    FUZZ_CHECK(F_SafeFileName(name) == name, shown(value) + " named \"" + name + "\"");
    // As the file system takes it (UTF-8): still no separator, no NUL.
    const QByteArray bytes = name.toUtf8();
    FUZZ_CHECK(!bytes.contains('/') && !bytes.contains('\\') && !bytes.contains('\0'), shown(value));
    return 0;
}
