#pragma once
// The settings editor's value catalogue, the file "defaults.ini" in the
// Defaults folder. Section "KAT_" + catalogue name per catalogue:
//   Strings  the display texts of the choice list (a comma list)
//   Values   the stored values, position by position (absent: the Strings)
//   <key>    for a sibling key of the list key, its value per position
// A catalogue counts as present only when its section holds a key.
//
// The catalogue of key K in section P is named "P.K". Installations may hold
// catalogues named after the key alone (the part after its last ".", as the
// catalogue editor used to name them); such a catalogue is used for a key
// that has none of the first form, and is the one edited for it.

#include "znlib_directini.h"

#include <QString>
#include <QStringList>
#include <memory>

// The catalogue file; none before InitParamCatalogue and after its release.
extern std::unique_ptr<TDirectIniFile> CatalogueFile;

// Opens the catalogue file on Defaultspath; start-up calls it once the folders are set.
void InitParamCatalogue();
void ReleaseParamCatalogue();

// Empty when name is empty after trimming, else "KAT_" + name (untrimmed).
QString CatalogueSection(const QString &name);
bool CatalogueExists(const QString &name);
// The display texts joined with "|".
QString CatalogueChoices(const QString &name);
// The items of one key of the catalogue's section ("Values" reads as "Strings" when absent).
QStringList CatalogueItems(const QString &name, const QString &key);
// Stored value to display text, unchanged when not listed.
QString CatalogueText(const QString &name, const QString &value);
// Display text to stored value, unchanged when not listed.
QString CatalogueValue(const QString &name, const QString &text);

// The key name cut after its last "." (a key ending in "." keeps its last part with it).
QString CatalogueCutName(const QString &key);
// The catalogue name of key in section: "section.key", or the cut key name
// when only a catalogue of that older form exists.
QString KeyCatalogueName(const QString &section, const QString &key);
// The value that choosing chosenText in the list catalogue sets for sibling:
// the sibling's entry at the position of chosenText in Strings, else empty.
QString DependentValue(const QString &listCatalogue, const QString &chosenText, const QString &sibling);
// The sibling's entry in the list catalogue, trimmed (empty: no dependent value).
QString DependentEntry(const QString &listCatalogue, const QString &sibling);
