#pragma once
// The text lookup in the current language, for units without windows; the
// language chooser and the rest of the translation are in znlib_translator.h.

#include <QString>

// The text in the current language. A text without translation comes back
// unchanged and, with addMissing, is recorded in the section "Global" of the
// current language file.
QString TranslateText(const QString &text, bool addMissing = true);
