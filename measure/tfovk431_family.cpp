// The curve family of the main window.

#include "tfovk431.h"

void TFoVK431::WireFamily() {}
void TFoVK431::StoreCurve() {}
