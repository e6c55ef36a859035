#pragma once
// What the language files must hold: the texts that each window's translator
// can set (its captions, hints, pick-list items and column headers, by
// property path), the texts that the sources pass through TranslateText, and
// the program's string table; and the file format to write them in.
// Shared by the generator (vk-langgen) and the completeness test.

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

struct TLangEntry {
    QString section;  // the window's class name, "Global" or "ResourceStrings"
    QString key;      // property path, translation key or string id
    QString text;     // the text as shown; the items of a list joined by "\n"
    bool list = false; // a string list (Items.Strings): stored as a comma list
};

// A text worth translating holds a word of two or more letters outside any
// markup; numbers, units and single letters ("2 V", "I", "A") stay as they are.
bool IsTranslatable(const QString &text);

// The translatable texts of a window, as the window's translator would find
// them by property path. Texts that the program sets in code after the
// translator has run (the main window's caption, the path read-out) are left
// out: a language file entry would fight them. Texts that no path can reach
// (a widget without a unique name) go to unreachable as "Class 'text'".
QList<TLangEntry> CollectWindowTexts(QWidget *window, QStringList *unreachable = nullptr);

// The object that a component path (names separated by ".") reaches from the
// window, resolved as the translator resolves it; null when none.
QObject *ResolveComponentPath(QObject *window, const QString &path);

// The literal texts that the sources below root's measure/, chart/, library/ and app/
// pass through TranslateText, and the few texts that reach it computed
// (message headers, the default driver's missing-file message). One entry per
// translation key; texts that share a key go to collisions.
QList<TLangEntry> CollectSourceTexts(const QString &root, QStringList *collisions = nullptr);

// Every entry of the program's string table, keyed "<id>_<name>".
QList<TLangEntry> ResourceStringTexts();

// A text as a file value: one quoted run, line breaks and control
// characters as #nn codes, so that blanks at the ends survive.
QString EncodeQuotedLiteral(const QString &text);
// Items as a comma list of quoted items.
QString EncodeCommaText(const QStringList &items);
// The value of an entry as the file stores it.
QString EncodeEntry(const TLangEntry &entry);
// The text that a stored value gives for an entry of that kind.
QString DecodeEntry(const QString &stored, bool list);

// A language file's lines: the comment lines, then the sections in the order
// of their first entry, each followed by an empty line.
QStringList LanguageFileLines(const QList<TLangEntry> &entries, const QStringList &comments);
