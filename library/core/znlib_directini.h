#pragma once
// An ini file without an in-memory copy: every read reads the file and every
// write rewrites it at once (atomically, Windows-1252 with the references of
// znlib_initext.h, CR LF). Lines it does
// not touch, comments included, stay as they are. A missing or unreadable
// file reads as empty; the first write creates a missing file.

#include <QString>
#include <QStringList>
#include <stdexcept>

// Raised when a write cannot be stored; the file is unchanged then.
class EIniWriteError : public std::runtime_error {
public:
    explicit EIniWriteError(const QString &fileName);
    QString FileName() const { return m_fileName; }

private:
    QString m_fileName;
};

class TDirectIniFile {
public:
    explicit TDirectIniFile(const QString &fileName)
        : m_fileName(fileName)
    {
    }
    QString FileName() const { return m_fileName; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // The value trimmed, or def.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // The keys of the section in file order.
    QStringList ReadSection(const QString &section) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void EraseSection(const QString &section);

private:
    QString m_fileName;

    QStringList Load() const;
    void Store(const QStringList &lines) const;
};
