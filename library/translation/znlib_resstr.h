#pragma once
// The program's string table: texts loaded by number. While the translation
// engine's redirection is on, a load consults the section "ResourceStrings" of
// the current language file first (keys "<id>" or "<id>_<anything>").

#include <QString>

enum TResStringId : int {
    // Texts of the program.
    resErrProgramName = 64900,  // "Fehler in Programmname"
    resErrAppHandle = 64901,    // "Fehler Apphandle"
    resErrParamCount = 64902,   // "Fehler Paramcount"
    resErrAppPath = 64903,      // "Fehler : AppPath="
    resErrDesktop = 64904,      // "Startpfad (Desktop) nicht erlaubt"
    resErrConfigPath = 64905,   // "Fehler Configpath"
    resErrIniFile = 64906,      // "Fehler in IniFile"
    resAlreadyRunning = 64907,  // " läuft bereits auf diesem Rechner"
    // Texts of the class library: captions of the standard message boxes and their buttons.
    resMsgDlgWarning = 65000,     // "Warnung"
    resMsgDlgError = 65001,       // "Fehler"
    resMsgDlgInformation = 65002, // "Information"
    resMsgDlgConfirm = 65003,     // "Bestätigung"
    resYesButton = 65010,         // "&Ja"
    resNoButton = 65011,          // "&Nein"
    resOKButton = 65012,          // "OK"
    resCancelButton = 65013,      // "Abbrechen"
    resAbortButton = 65014,       // "&Abbrechen"
    resRetryButton = 65015,       // "&Wiederholen"
    resIgnoreButton = 65016,      // "&Ignorieren"
    resAllButton = 65017,         // "&Alle"
    resCloseButton = 65018,       // "&Schließen"
    resHelpButton = 65019,        // "&Hilfe"
    // The class library's error for a file that cannot be created; %1 is the file's name.
    resFCreateError = 65020,      // "Datei \"%1\" kann nicht erstellt werden."
};

// The text of a string-table entry; the empty text for an unknown id. Safe on any thread.
QString LoadResString(int id);
// The built-in text of an entry, without the language file.
QString BuiltInResString(int id);
