#pragma once
// Root passes over permission bits. While one of these lives, the calling
// thread sets aside the capabilities that do so (they stay permitted and come
// back at the end), so that a test running as root meets a file's permission
// bits as any other user would. Without root it changes nothing.

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <linux/capability.h>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

class DacSetAside {
public:
    DacSetAside()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~DacSetAside()
    {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    DacSetAside(const DacSetAside &) = delete;
    DacSetAside &operator=(const DacSetAside &) = delete;

private:
    bool m_changed = false;
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

// A file (a serial port's device) that nobody may open while this lives, and
// which this thread meets as a user outside its group would. The file's
// permissions come back at the end.
class UnopenableFile {
public:
    explicit UnopenableFile(const QString &path)
        : m_path(QFileInfo(path).canonicalFilePath())
        , m_permissions(QFile::permissions(m_path))
    {
        m_closed = QFile::setPermissions(m_path, {});
        m_root = std::make_unique<DacSetAside>();
    }
    ~UnopenableFile()
    {
        m_root.reset();
        if (m_closed)
            QFile::setPermissions(m_path, m_permissions);
    }
    UnopenableFile(const UnopenableFile &) = delete;
    UnopenableFile &operator=(const UnopenableFile &) = delete;

    // False when the file's permissions could not be taken away.
    bool closed() const { return m_closed; }

private:
    QString m_path;
    QFile::Permissions m_permissions;
    bool m_closed = false;
    std::unique_ptr<DacSetAside> m_root;
};
