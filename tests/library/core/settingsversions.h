#pragma once
// Versions of a settings file that tell by themselves whether they were read
// whole: section [V] holds Count keys whose values are one letter repeated,
// section [END] names the letter and the count.

#include "znlib_memini.h"

#include <QString>
#include <QStringList>

inline QStringList VersionLines(QChar letter, int count)
{
    QStringList lines{QStringLiteral("[V]")};
    const QString value(60, letter);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("K%1=").arg(i, 5, 10, QChar(u'0')) + value;
    lines << QString() << QStringLiteral("[END]") << QStringLiteral("Letter=") + letter
          << QStringLiteral("Count=%1").arg(count) << QString();
    return lines;
}

// True when the object holds one version whole.
inline bool IsWholeVersion(const TMemIniFile &ini)
{
    const QString letter = ini.ReadString(QStringLiteral("END"), QStringLiteral("Letter"), QString());
    const int count = ini.ReadString(QStringLiteral("END"), QStringLiteral("Count"), QString()).toInt();
    const QStringList entries = ini.ReadSectionValues(QStringLiteral("V"));
    if (letter.size() != 1 || count <= 0 || entries.size() != count)
        return false;
    const QString value = u'=' + QString(60, letter[0]);
    for (const QString &entry : entries)
        if (!entry.startsWith(u'K') || !entry.endsWith(value) || entry.size() != 6 + value.size())
            return false;
    return true;
}
