/*
 * Resource strings by number. LoadResString asks the current polyglot engine when that engine
 * translates resource strings, and otherwise, or when the engine has no entry, falls back to the
 * built-in German table. The lookup scans the current file's ResourceStrings section while holding
 * the engine's data lock.
 */
#include "znlib_resstr.h"

#include "qvpolyglotun.h"
#include "qvstrutils.h"

#include <QHash>
#include <QMutexLocker>

QString BuiltInResString(int id)
{
    static const QHash<int, QString> table = {
        {resErrProgramName, QStringLiteral("Fehler in Programmname")},
        {resErrAppHandle, QStringLiteral("Fehler Apphandle")},
        {resErrParamCount, QStringLiteral("Fehler Paramcount")},
        {resErrAppPath, QStringLiteral("Fehler : AppPath=")},
        {resErrDesktop, QStringLiteral("Startpfad (Desktop) nicht erlaubt")},
        {resErrConfigPath, QStringLiteral("Fehler Configpath")},
        {resErrIniFile, QStringLiteral("Fehler in IniFile")},
        {resAlreadyRunning, QStringLiteral(" läuft bereits auf diesem Rechner")},
        {resMsgDlgWarning, QStringLiteral("Warnung")},
        {resMsgDlgError, QStringLiteral("Fehler")},
        {resMsgDlgInformation, QStringLiteral("Information")},
        {resMsgDlgConfirm, QStringLiteral("Bestätigung")},
        {resYesButton, QStringLiteral("&Ja")},
        {resNoButton, QStringLiteral("&Nein")},
        {resOKButton, QStringLiteral("OK")},
        {resCancelButton, QStringLiteral("Abbrechen")},
        {resAbortButton, QStringLiteral("&Abbrechen")},
        {resRetryButton, QStringLiteral("&Wiederholen")},
        {resIgnoreButton, QStringLiteral("&Ignorieren")},
        {resAllButton, QStringLiteral("&Alle")},
        {resCloseButton, QStringLiteral("&Schließen")},
        {resHelpButton, QStringLiteral("&Hilfe")},
        {resFCreateError, QStringLiteral("Datei \"%1\" kann nicht erstellt werden.")},
    };
    // An id that is not in the table yields the empty text.
    return table.value(id);
}

QString LoadResString(int id)
{
    if (const TqvCorePolyglot *engine = TqvCorePolyglot::GetCorePolyglot();
        engine && engine->TranslateResourceStrings()) {
        QString text;
        // A key that is found counts as a hit even if its value decodes to the empty text, and
        // that empty text then takes the place of the built-in one.
        if (engine->LookupResourceString(id, text))
            return text;
    }
    return BuiltInResString(id);
}

bool TqvCorePolyglot::LookupResourceString(int id, QString &text) const
{
    QMutexLocker lock(&m_dataLock);
    if (!m_currentFile)
        return false;
    const QString wanted = QString::number(id);
    const QString section = QStringLiteral("ResourceStrings");
    for (const QString &key : m_currentFile->ReadSection(section)) {
        // The key "1024_OKButton" matches id 1024. A key without "_" is compared whole, and the
        // first matching key in section order wins.
        if (CopyBefore(QStringLiteral("_"), key).trimmed() == wanted) {
            text = DecodeQuotedLiteral(m_currentFile->ReadString(section, key, QString()));
            return true;
        }
    }
    return false;
}
