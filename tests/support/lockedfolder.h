#pragma once
// A folder that takes no new entries and gives none up while the files in it
// stay writable: an installation whose folder belongs to an administrator
// and whose files are opened to the users.
//
// The folder loses its write permission, and the calling thread the
// capabilities of root that pass over it (dacsetaside.h); the checks then meet
// the owner's bits, as any other user's would.

#include "dacsetaside.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class LockedFolder {
public:
    explicit LockedFolder(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        struct stat st = {};
        if (::stat(m_path.constData(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        ::chmod(m_path.constData(), m_mode & ~mode_t(0222));
        m_root = std::make_unique<DacSetAside>();
        m_locked = !CanCreateIn(m_path);
    }
    ~LockedFolder()
    {
        m_root.reset();
        if (m_mode)
            ::chmod(m_path.constData(), m_mode);
    }
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    // False when this process could not be kept out of the folder.
    bool locked() const { return m_locked; }

private:
    static bool CanCreateIn(const QByteArray &folder)
    {
        const QByteArray probe = folder + "/.lock-probe";
        const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.constData());
        return true;
    }

    QByteArray m_path;
    mode_t m_mode = 0;
    bool m_locked = false;
    std::unique_ptr<DacSetAside> m_root;
};
