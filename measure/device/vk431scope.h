#pragma once
// The main window's side of the oscilloscope: choosing the conversion rows of
// the current ranges before arming, the voltage range picker, and the status
// LED that shows the acquisition state.

#include "tschuss.h"
#include "uhs4dll.h"

#include <QString>

class TVK431State;
struct TStatusLedLook;

// The rows of the voltage range and of the device's current range, then
// arming; Ok when the acquisition started.
TScopeResult SelectRangesAndArm(TVK431State &s);
// The change handler of the voltage range picker, with the picker's text.
void MessbereichVChange(TVK431State &s, const QString &text);
// What the LED shows in a state (caption translated).
TStatusLedLook StatusLedLook(ScopeState state);
void SetScopeState(TVK431State &s, ScopeState state);
