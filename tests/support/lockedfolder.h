#pragma once
// A folder that takes no new entries and gives none up while the files in it
// stay writable: an installation whose folder belongs to an administrator
// and whose files are opened to the users.
//
// The folder loses its write permission. Root passes over permission bits, so
// when the tests run as root the calling thread also sets aside the
// capabilities that do so (OwnerChecksOnly); the checks then meet the owner's
// bits, as any other user's would.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

// While it lives, the calling thread (of a process run as root) lacks the
// capabilities that pass over file permissions: they stay permitted and come
// back at the end. A process of another user is left as it is.
class OwnerChecksOnly {
public:
    OwnerChecksOnly()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~OwnerChecksOnly()
    {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    OwnerChecksOnly(const OwnerChecksOnly &) = delete;
    OwnerChecksOnly &operator=(const OwnerChecksOnly &) = delete;

private:
    bool m_changed = false;
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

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
        m_checks = std::make_unique<OwnerChecksOnly>();
        m_locked = !CanCreateIn(m_path);
    }
    ~LockedFolder()
    {
        m_checks.reset();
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
    std::unique_ptr<OwnerChecksOnly> m_checks;
};
