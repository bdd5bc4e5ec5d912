#pragma once
// Makes a roster file and its folder refuse writes for real, also for root: the
// immutable attribute stops writes even through a descriptor already open, and the
// folder's lock keeps the engine from making a journal beside the file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace qv::test {

inline bool SetImmutable(const QString& path, bool on)
{
#ifdef __linux__
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    Q_UNUSED(on);
    return false;
#endif
}

class ReadOnlyLock {
public:
    ReadOnlyLock() = default;
    ReadOnlyLock(const ReadOnlyLock&) = delete;
    ReadOnlyLock& operator=(const ReadOnlyLock&) = delete;
    ~ReadOnlyLock() { unlock(); }

    // Locks the file and its folder (and the folder's other files). False when neither the
    // attribute nor, for a user other than root, the file modes could be set.
    bool lock(const QString& file)
    {
        const QFileInfo info(file);
        folder = info.absolutePath();
        QStringList targets{folder};
        // The engine's shared-memory index is mapped into memory: locked, it would make
        // the engine fault instead of refusing the write.
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
            if (!f.fileName().endsWith(QLatin1String("-shm")))
                targets.append(f.absoluteFilePath());
        bool all = true;
        for (const QString& t : targets) {
            if (SetImmutable(t, true))
                locked.append(t);
            else
                all = false;
        }
#ifdef __linux__
        if (!all && ::geteuid() != 0) {
            QFile::setPermissions(file, QFile::ReadOwner);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            modes = true;
            all = true;
        }
#endif
        return all;
    }

    void unlock()
    {
        for (const QString& t : std::as_const(locked))
            SetImmutable(t, false);
        locked.clear();
        if (modes) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            modes = false;
        }
    }

private:
    QString folder;
    QStringList locked;
    bool modes = false;
};

} // namespace qv::test
