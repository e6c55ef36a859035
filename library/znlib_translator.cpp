#include "znlib_translator.h"

QString TranslateText(const QString &text, bool addMissing)
{
    Q_UNUSED(addMissing);
    // Without a language chooser every text stands as it is.
    return text;
}
