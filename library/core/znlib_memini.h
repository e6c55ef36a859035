#pragma once
// The in-memory copy of an ini file (the settings file's object): sections and
// keys found ignoring case, lines kept in file order, the whole file rewritten
// by a flush that has a change to write (Windows-1252 with the references of
// znlib_initext.h).

#include <QList>
#include <QString>
#include <QStringList>

class TMemIniFile {
public:
    // Reads the file; a missing file gives an empty object. Throws
    // std::runtime_error when the file exists but cannot be read.
    explicit TMemIniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Replaces the key's line in place (key in the letter case given here) or
    // appends it at the end of its section; a new section goes at the end of the file.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;       // the keys
    QStringList ReadSectionValues(const QString &section) const; // "key=value" lines, as kept

    // All lines in the form the file gets: "[section]", its lines, an empty line.
    QStringList GetStrings() const;
    // Replaces the whole content by parsing the lines as a file's.
    void SetStrings(const QStringList &lines);

    // Writes the file atomically. False when it cannot be written (the file stays as it was).
    bool UpdateFile() const;
    // True when the content holds changes that no successful UpdateFile has
    // written yet; writing a key's present value again is no change.
    bool Modified() const { return m_modified; }
    // UpdateFile only when there is a change to write: a file that already
    // holds the content is left alone. False when the change cannot be written.
    bool Flush() const { return !m_modified || UpdateFile(); }

private:
    struct Section {
        QString name;
        QStringList lines; // entries "key=value" and lines without "="
    };
    QString m_fileName;
    QList<Section> m_sections;
    mutable bool m_modified = false;

    const Section *findSection(const QString &section) const;
    Section *findSection(const QString &section);
    static qsizetype findKey(const Section &sec, const QString &key);
};
