#pragma once
// String routines of the translation library: the decoding of translated
// values as the language files store them, and the small splitters that the
// property paths and language names need.

#include <QString>

// Decodes a stored text: runs in apostrophes ('' inside a run is one
// apostrophe), #nnn character codes (Windows-1252, modulo 256) between runs,
// other characters as they stand. A malformed value (a run left open, a
// closing apostrophe followed by anything but "#", fewer than two characters)
// decodes to the empty text.
QString DecodeQuotedLiteral(const QString &value);

// The text before the first delimiter; the whole text when there is none.
QString CopyBefore(const QString &delimiter, const QString &text);
// The text after the first delimiter; the empty text when there is none.
QString CopyAfter(const QString &delimiter, const QString &text);

// The file name (after the last "\", "/" or ":") without the part from its
// last "."; the empty text when the file name holds no ".".
QString ExtractFileBaseName(const QString &path);
