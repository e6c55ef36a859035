#pragma once
// The translation engine: the list of languages in the language folder, the
// current language with its open language file, and its application to the
// program's windows.
//
// TqvCorePolyglot is the single engine (InitializePolyglotUnit creates it,
// FinalizePolyglotUnit destroys it). TqvPolyglotManager exposes its settings
// and collects translators; TqvPolyglotTranslator sits on a window, applies
// the window's section once the window has been built (its owner calls
// Loaded at the end of the constructor) and again on every language change.
//
// Locks: ManagerLock before DataLock, never the other way round. Every call
// except the resource-string lookup comes from the main thread.

#include "qvinifile.h"
#include "qvpolyglotmanager.h"

#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <memory>

class TqvCorePolyglot {
public:
    // Throws EqvPolyglotError when the engine exists already. Starts with the
    // folder "./Resource/" and German ("1031") when its file is there, else
    // the first language found.
    TqvCorePolyglot();
    // Writes back or reports the open language file; managers are not touched.
    ~TqvCorePolyglot();
    TqvCorePolyglot(const TqvCorePolyglot &) = delete;
    TqvCorePolyglot &operator=(const TqvCorePolyglot &) = delete;

    static TqvCorePolyglot *GetCorePolyglot();

    QString LangsDir() const;
    // Empty, or a folder that then ends with "/"; a changed folder rescans the
    // languages and selects the current one there again (else the first).
    void SetLangsDir(const QString &folder);
    QString CurrentLang() const;
    // A listed name (ignoring case, kept as given) or "" opens that language's
    // file and re-translates every window; anything else is ignored. Asked
    // for during that pass (by a window's section), the latest request
    // follows once the pass is over, unless its language has been applied
    // already in this chain.
    void SetCurrentLang(const QString &name);
    void SelectLanguage(const QString &name);
    int LanguageCount() const;
    // Throws std::out_of_range for an index outside the list.
    QString LanguageName(int index) const;

    // The decoded value, or the decoded default; def unchanged without a file.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Stores value as it stands (when a file is open) and returns it.
    QString WriteString(const QString &section, const QString &key, const QString &value);

    void RegisterManager(TqvPolyglotManager *manager);
    void UnregisterManager(TqvPolyglotManager *manager);

    void TranslateForm(QObject *owner);
    void TranslateDataModule(QObject *owner);
    void TranslateFrame(QObject *owner);
    // Applies the section named after the owner's class to the owner.
    void ApplySection(QObject *owner);

    // The redirection of resource strings to the section "ResourceStrings"; on from creation.
    bool TranslateResourceStrings() const;
    void SetTranslateResourceStrings(bool on);

    // The entry of the section "ResourceStrings" whose id part (the key up to
    // "_", blanks removed) is the id's decimal text; the first in file order wins.
    bool LookupResourceString(int id, QString &text) const;
    // For lookups of their own in the current file: hold DataLock while using CurrentFile.
    QRecursiveMutex &DataLock() const { return m_dataLock; }
    std::shared_ptr<TqvINIFile> CurrentFile() const { return m_currentFile; }

private:
    QString m_currentLang;
    QStringList m_languages;
    QStringList m_languageFiles; // the file found for each listed language
    // Shared so that a section being applied keeps its file even when a
    // property set during the application changes the language.
    std::shared_ptr<TqvINIFile> m_currentFile;
    mutable QRecursiveMutex m_dataLock;
    mutable QRecursiveMutex m_managerLock;
    QList<TqvPolyglotManager *> m_managers;
    QString m_langsDir;
    bool m_translateResourceStrings = false;
    // Set while a language change re-translates the windows; a change asked
    // for meanwhile waits in m_pendingLang.
    bool m_applyingLang = false;
    bool m_langPending = false;
    QString m_pendingLang;

    qsizetype IndexOfLanguage(const QString &name) const;
    void Rescan();
    void OpenLanguageFile();
};

// Creates the engine unless it exists; called first at start-up.
void InitializePolyglotUnit();
// Destroys the engine, writing back the open language file; called last at shut-down.
void FinalizePolyglotUnit();
