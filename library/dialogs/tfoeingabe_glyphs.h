#pragma once
// The pictures on the buttons of the input dialog, drawn in code.

#include <QIcon>

// A red cross, for the cancel button.
QIcon RedCrossGlyph();
// A green check mark, for the confirm button.
QIcon GreenCheckGlyph();
