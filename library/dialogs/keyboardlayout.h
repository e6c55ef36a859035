#pragma once
// Layout files of the on-screen keyboard: which keys it has, in which rows,
// how wide, and what each key types at the three levels.
//
// The format (UTF-8 text, CR LF or LF line ends):
//
//   # a comment: a line whose first character other than blanks is "#"
//   row                          starts the next row of keys
//   char  <width> <normal> [<shift> [<altgr>]]
//   shift <width> <label>        one-shot switch to the shift level
//   altgr <width> <label>        one-shot switch to the alt gr level
//   esc   <width> <label>
//   enter <width> <label>
//   back  <width> <label>        backspace
//
// Fields are separated by blanks or tabs. The width is in key units (1 is a
// standard key; a decimal point, e.g. 1.5). Escapes inside a field: "\s" a
// blank, "\\" a backslash, "\e" (the whole field) nothing at this level.
// A "char" key types the character of the current level and shows it
// upper-cased as its caption; a level it has no character for types nothing.
// Keys before the first "row" line belong to the first row.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Raised for a layout file that is missing, unreadable or not of this format;
// the message names the file (and the line).
class EKeyboardLayoutError : public std::runtime_error {
public:
    explicit EKeyboardLayoutError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The kinds of keys; the window acts on Esc, Enter and Backspace by these numbers.
enum TKeyKind { KindChar = 0, KindShift = 1, KindAltGr = 2, KindEsc = 3, KindEnter = 5, KindBackspace = 7 };
enum TKeyLevel { LevelNormal = 0, LevelShift = 1, LevelAltGr = 2 };

struct TKeyDef {
    TKeyKind kind = KindChar;
    double width = 1.0;
    QString chars[3]; // per level; empty: nothing at that level
    QString label;    // the caption of a key that is no "char" key

    // The caption at a level: the character upper-cased, or the label.
    QString Caption(int level) const;
};

struct TKeyboardLayout {
    QList<QList<TKeyDef>> rows;
};

// Parses the lines of a layout file; fileName only names the file in errors.
TKeyboardLayout ParseKeyboardLayout(const QStringList &lines, const QString &fileName);
// Reads and parses a layout file.
TKeyboardLayout LoadKeyboardLayout(const QString &fileName);
