#pragma once
// The settings editor's catalogue editor: one catalogue section of the value
// catalogue edited as ini lines in a further settings editor.

#include <QString>

// Creates the catalogue (empty Strings and Values) when it is missing, lets
// the user edit its keys and writes them back; a catalogue left with no key
// line is erased. A catalogue file that cannot be written is reported.
void EditKeyCatalogue(const QString &catalogueName);

// Runs a further editor on the lines of text with that caption, centred on
// the screen; on OK text becomes the edited lines.
void EditCatalogueText(QString &text, const QString &caption);
