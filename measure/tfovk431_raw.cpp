// The main window's side of the raw-value window.

#include "tfovk431.h"

void TFoVK431::WireRawWindow() {}
void TFoVK431::OriginalBtnClick() {}
