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
class TStringsTarget;
class TCollectionTarget;

// Resolves Path from component: a property of that name first, then a
// descendant with that objectName, then a direct child widget.
void ApplyPath(const TqvINIFile &file, const QString &section, const QString &key,
               QObject *component, const QString &path);
// Sets the property propName of instance from the value under key; object
// properties continue with rest.
void SetPropertyFromFile(const TqvINIFile &file, const QString &section, const QString &key,
                         QObject *instance, const QString &rest, const QString &propName);
// Replaces the lines of a string list from the comma list under key when rest is "Strings".
void ApplyStringsValue(const TqvINIFile &file, const QString &section, const QString &key,
                       TStringsTarget &strings, const QString &rest);
// Continues with the item that rest names as word(n).
void ApplyCollectionItem(const TqvINIFile &file, const QString &section, const QString &key,
                         TCollectionTarget &collection, const QString &rest);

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
