#pragma once
// The settings store: the one settings file, its typed readers and writers,
// the merge of a pending update patch, window bounds, and the waits that keep
// the message loop running.

#include "znlib_memini.h"

#include <QRect>
#include <QString>
#include <memory>

extern QString SettingsFileName;                 // Configpath + "/ZARVENT.INI"
extern std::unique_ptr<TMemIniFile> SettingsFile; // the in-memory object, or none
extern double TicksPerMicrosecond;               // counter ticks per microsecond

// Readers and writers upper-case the section and merge a pending patch first.
// While the settings file exists but cannot be read there is no settings
// object: readers return their default without write-back, writers do nothing
// and return true, and the next access tries again.
QString IniReadString(const QString &section, const QString &key, const QString &def, quint16 tag = 0);
int IniReadInteger(const QString &section, const QString &key, int def, quint16 tag = 0);
bool IniReadBool(const QString &section, const QString &key, bool def, quint16 tag = 0);
double IniReadFloat(const QString &section, const QString &key, double def, quint16 tag = 0);
QString IniReadExpanded(const QString &section, const QString &key, const QString &def, quint16 tag = 0);
QString IniReadPath(const QString &section, const QString &key, const QString &def, quint16 tag, bool forceDir);

bool IniWriteString(const QString &section, const QString &key, const QString &value);
bool IniWriteInteger(const QString &section, const QString &key, int value);
bool IniWriteBool(const QString &section, const QString &key, bool value);
bool IniWriteFloat(const QString &section, const QString &key, int decimals, double value);

// Bounds are Left, Top, Right, Bottom; QRect's right() and bottom() are one
// less, so these work on the four numbers as stored.
struct TBounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TBounds &) const = default;
    static TBounds fromRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    QRect toRect() const { return QRect(left, top, right - left, bottom - top); }
};
QString BoundsToText(const TBounds &b);
TBounds ReadFormBounds(const QString &formName, const TBounds &defaultBounds);
bool WriteFormBounds(const QString &formName, const TBounds &bounds);
TBounds ReadBounds(const QString &section, const QString &key, const TBounds &defaultBounds);
void WriteBounds(const QString &section, const QString &key, const TBounds &bounds);

// Merges a pending Configpath/UPDATE.INI (archived as UPDATES/Update_NNN.INI,
// 001 to 999; with all names taken it is merged once and deleted unarchived)
// and creates the settings object when there is none.
void ApplyUpdateIni();
void CloseSettingsFile();

QString IniReadStringFrom(TMemIniFile &ini, const QString &section, const QString &key, const QString &def);
int IniReadIntegerFrom(TMemIniFile &ini, const QString &section, const QString &key, int def);

void DelayMs(quint16 ms);
void DelayMicroseconds(double us);
