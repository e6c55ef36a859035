#pragma once
// The measurement's keys in the settings file: read all of them when the main
// window is created, write the operating values back when the program ends.

#include <QList>
#include <QString>
#include <optional>

class TVK431State;

// Reads every measurement key into the tables, the process-wide settings and
// the window state, and ends by choosing the active rows. The window's
// creation calls it with UpdatingControls set.
void LoadMeasurementSettings(TVK431State &s);

// Writes the operating values that the program keeps, then flushes what the
// file does not hold yet.
// A key that the settings editor changed keeps the edit while the window's
// value is still the one it had then (EditedSettings).
void SaveMeasurementSettings(const TVK431State &s);

// One key that the way out writes, with the text of the window's value.
struct TSettingText {
    QString Section;
    QString Key;
    QString Text;
};
// The keys of the way out, in the order it writes them.
QList<TSettingText> ExitSettingTexts(const TVK431State &s);
// What the settings file holds for each key of the way out, in that order
// (nothing for a missing key).
QList<std::optional<QString>> ExitSettingsInFile(const TVK431State &s);
// After the settings editor: every key of the way out whose text in the file
// differs from before is recorded with the window's present value, so that
// the way out keeps the edit while the window's value stays as it is.
void KeepEditedSettings(TVK431State &s, const QList<std::optional<QString>> &before);
