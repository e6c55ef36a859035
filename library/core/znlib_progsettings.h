#pragma once
// The library's program settings, read once at start-up.

#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>

extern bool DebugModus;
extern QChar CsvSeparator;
extern QString Produkinfo;
extern bool KeyboardEnabled;
extern QString TextKeyboardLayout, NumKeyboardLayout;
extern std::unique_ptr<QStringList> ExternalPrograms; // none until read

extern bool Fullscreen;
extern int Screen_Height_Max, Screen_Width_Max;
extern bool Testmodus, UseExterneProgramme;
extern QString Version, KundenInfo, Build, produkname, Buildinfo, Projekt, OemLogo;
// The hint hide pause in milliseconds: how long a tool tip stays. Loading the
// program settings applies it to the tool tips of every window.
extern int HintHidePause;

// Sets the settings above to their start values (no external programs, a
// hint hide pause of 2500 ms, ...); the library's start-up runs it before
// LoadProgramSettings, and the values hold from the program's start.
void ResetProgramSettings();
void LoadProgramSettings();

// The list separator that goes with a decimal character: ";" with the comma
// (as a locale with the decimal comma sets it), "," otherwise. The program's
// numbers use its own decimal character, not the system's, so the CSV
// separator follows that one; the system's would give "0,668,10,003" on a
// machine whose locale uses the decimal point.
QChar ListSeparatorFor(QChar decimalChar);
