// The result files of the main window.

#include "tfovk431.h"

bool TFoVK431::SaveAllCurvesCsv() { return true; }
bool TFoVK431::SaveAllCurveImages() { return true; }
void TFoVK431::SaveallBtnClick() {}
void TFoVK431::testpfadButtonClick() {}
