/*
 * Reads the value catalogue through the one CatalogueFile that InitParamCatalogue opens; while it
 * is not open, every lookup yields nothing. Each key of a catalogue's section holds a comma list
 * that is split into items, and the lookups pair items of two keys by position, so Strings, Values
 * and sibling keys must list their items in the same order.
 */
#include "znlib_paramcatalogue.h"

#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

std::unique_ptr<TDirectIniFile> CatalogueFile;

namespace {

const QString StringsKey = QStringLiteral("Strings");
const QString ValuesKey = QStringLiteral("Values");

// Empty for a missing file, a blank name or an absent key, so callers need not tell these apart.
QString ReadCatalogueKey(const QString &name, const QString &key)
{
    const QString section = CatalogueSection(name);
    if (!CatalogueFile || section.isEmpty())
        return QString();
    return CatalogueFile->ReadString(section, key, QString());
}

// The first match wins, so a text listed twice maps to its first position.
qsizetype IndexIgnoringCase(const QStringList &items, const QString &text)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void InitParamCatalogue()
{
    CatalogueFile = std::make_unique<TDirectIniFile>(FsPath(Defaultspath + QStringLiteral("/defaults.ini")));
}

void ReleaseParamCatalogue()
{
    CatalogueFile.reset();
}

QString CatalogueSection(const QString &name)
{
    if (TrimControl(name).isEmpty())
        return QString();
    return QStringLiteral("KAT_") + name;
}

bool CatalogueExists(const QString &name)
{
    const QString section = CatalogueSection(name);
    return CatalogueFile && !section.isEmpty() && !CatalogueFile->ReadSection(section).isEmpty();
}

QStringList CatalogueItems(const QString &name, const QString &key)
{
    QString text = ReadCatalogueKey(name, key);
    // The fallback applies only when the section has no Values key; a Values key that is present
    // but empty yields no items, and the lookups then return their input.
    if (key.compare(ValuesKey, Qt::CaseInsensitive) == 0 && CatalogueFile
        && !CatalogueFile->ValueExists(CatalogueSection(name), ValuesKey))
        text = ReadCatalogueKey(name, StringsKey);
    return SplitTextLines(CSVToLines(text));
}

QString CatalogueChoices(const QString &name)
{
    return CatalogueItems(name, StringsKey).join(u'|');
}

QString CatalogueText(const QString &name, const QString &value)
{
    const QStringList texts = CatalogueItems(name, StringsKey);
    // Example: Strings "Ja,Nein" and Values "1,0" turn value "0" (position 1) into "Nein"; a
    // position past the end of Strings returns the value.
    const qsizetype i = IndexIgnoringCase(CatalogueItems(name, ValuesKey), value);
    return i >= 0 && i < texts.size() ? texts[i] : value;
}

QString CatalogueValue(const QString &name, const QString &text)
{
    const QStringList values = CatalogueItems(name, ValuesKey);
    const qsizetype i = IndexIgnoringCase(CatalogueItems(name, StringsKey), text);
    return i >= 0 && i < values.size() ? values[i] : text;
}

QString CatalogueCutName(const QString &key)
{
    QString name = key;
    qsizetype dot = name.indexOf(u'.');
    // Each pass drops everything up to the first dot, and a dot that is the last character stops
    // the loop: "a.b.c" becomes "b.c", then "c"; "a.b." becomes "b.".
    while (dot >= 0 && dot != name.size() - 1) {
        name = name.mid(dot + 1);
        dot = name.indexOf(u'.');
    }
    return name;
}

QString KeyCatalogueName(const QString &section, const QString &key)
{
    // When neither form exists, the result is still the qualified name, so a new catalogue gets
    // that name.
    const QString qualified = section + u'.' + key;
    if (CatalogueExists(qualified))
        return qualified;
    const QString older = CatalogueCutName(key);
    return CatalogueExists(older) ? older : qualified;
}

QString DependentEntry(const QString &listCatalogue, const QString &sibling)
{
    return TrimControl(ReadCatalogueKey(listCatalogue, sibling));
}

QString DependentValue(const QString &listCatalogue, const QString &chosenText, const QString &sibling)
{
    // Example: Strings "Eins,Zwei" and sibling Port "10,20" give "20" for "zwei"; an unknown text
    // or a shorter sibling list gives empty.
    const qsizetype i = IndexIgnoringCase(CatalogueItems(listCatalogue, StringsKey), chosenText);
    const QStringList entries = CatalogueItems(listCatalogue, sibling);
    return i >= 0 && i < entries.size() ? entries[i] : QString();
}
