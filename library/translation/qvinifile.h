#pragma once
// One language file held in memory: Windows-1252 text, sections and keys
// found ignoring case, the first of two equal keys winning, the whole file
// rewritten (CR LF, each section followed by one empty line) when it is saved.
// Comments, empty lines and lines before the first section are not kept.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TqvINIFile {
public:
    // Loads the file when it exists; a missing file gives an empty content.
    // Throws std::runtime_error when the file exists but cannot be read, so
    // that an unreadable file is never overwritten by a near-empty copy.
    explicit TqvINIFile(const QString &fileName);
    // Writes the content back when it was changed; a read-only file is left
    // as it is and reported when there were changes; a file removed while
    // open is created again when the content holds a section.
    virtual ~TqvINIFile();

    TqvINIFile(const TqvINIFile &) = delete;
    TqvINIFile &operator=(const TqvINIFile &) = delete;

    QString FileName() const { return m_fileName; }
    // Set by every change, cleared when the content has been written.
    bool Modified() const { return m_modified; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // The keys of a section in file order; a line without "=" gives an empty key.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;

    // Replaces the first entry of the key in place or appends it to its
    // section; a new section goes to the end of the file.
    virtual void WriteString(const QString &section, const QString &key, const QString &value);
    virtual void EraseSection(const QString &section);
    virtual void DeleteKey(const QString &section, const QString &key);
    // Writes the whole content atomically. False when the file could not be written.
    virtual bool UpdateFile();

    // The lines as the file gets them.
    QStringList GetStrings() const;

private:
    struct Entry {
        QString key;
        QString value;    // for a line without "=": the line itself
        bool hasEquals = true;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        mutable QHash<QString, qsizetype> keyIndex; // folded key -> first entry
        mutable bool indexValid = false;
    };

    QString m_fileName;
    bool m_modified = false;
    QList<Section> m_sections;
    mutable QHash<QString, qsizetype> m_sectionIndex; // folded name -> first section
    mutable bool m_sectionIndexValid = false;

    void Parse(const QStringList &lines);
    const Section *FindSection(const QString &section) const;
    Section *FindSection(const QString &section);
    static qsizetype FindKey(const Section &sec, const QString &key);
    void WriteBack();
};
