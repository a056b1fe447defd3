#pragma once
// The disk filling up part way through a write: while a FileSizeLimit lives, no file that this
// process writes can grow past the given size, and a write beyond it fails (the signal the system
// would send instead is ignored meanwhile). Keep it around the one action under test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace testkit {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Lays an earlier file at `path`, runs `write` (an export to that path) while the disk fills up
// after 64 bytes, and tells whether the earlier file is still whole with no other file beside it
// (no half file, no temporary file left over).
inline bool earlierFileKeptOnDiskFull(const QString &path, const std::function<void()> &write)
{
    const QByteArray earlier = "an earlier export\r\n";
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(earlier) != earlier.size())
            return false;
    }
    {
        FileSizeLimit diskFull(64);
        write();
    }
    QFile f(path);
    const QFileInfo info(path);
    return f.open(QIODevice::ReadOnly) && f.readAll() == earlier
           && QDir(info.path()).entryList(QDir::Files) == QStringList{info.fileName()};
}

} // namespace testkit
