// The main window worked from the keyboard, and the axis dialog.

#include "tfovk431.h"

void TFoVK431::WireKeys() {}
