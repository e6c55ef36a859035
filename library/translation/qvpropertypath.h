#pragma once
// Application of a language file's window section: each key is a property
// path (OKBtn.Caption, Font.Name, StatusBar1.Panels.Items(0).Text,
// ComboBox1.Items.Strings) resolved from the window by name, ignoring case,
// and the key's value set on the property it ends at. Keys that resolve to
// nothing, and values that a property cannot take, are skipped.

#include <QString>
#include <QStringList>

class QObject;
class TqvINIFile;

// Resolves Path from component: a property of that name first, then a
// descendant with that objectName, then a direct child widget; below a
// property only published properties are followed. The value under key is
// set on the property the path ends at. A path of any length is walked one
// element after the other, in memory of the order of its length.
void ApplyPath(const TqvINIFile &file, const QString &section, const QString &key,
               QObject *component, const QString &path);

// The first descendant of component (depth first, in child order) whose
// objectName equals name ignoring case; null for an empty name.
QObject *FindOwnedComponent(const QObject *component, const QString &name);

// A comma list as string lists take it: items in apostrophes may hold blanks
// and commas ('' is one apostrophe), other items end at a blank or comma.
QStringList SplitCommaText(const QString &text);
// Decimal, or hexadecimal after "$" or "0x", within 32 bits; ok false otherwise.
int ParseIntegerText(const QString &text, bool *ok);
// A decimal number with the program-wide decimal character; 0 for any other text.
double ParseFloatText(const QString &text);
