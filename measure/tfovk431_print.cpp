// Printing the curves of the main chart.

#include "tfovk431.h"

void TFoVK431::WirePrinting() {}
void TFoVK431::PrintCurves() {}
void TFoVK431::printallBtnClick() {}
