#pragma once
// Text lookup in the current language and the language chooser.

#include <QString>

// The text in the current language. A text without translation comes back
// unchanged and, with addMissing, is recorded in the section "Global" of the
// current language file.
QString TranslateText(const QString &text, bool addMissing = true);
