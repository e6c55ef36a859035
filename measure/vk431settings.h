#pragma once
// The measurement's keys in the settings file: read all of them when the main
// window is created, write the operating values back when the program ends.

class TVK431State;

// Reads every measurement key into the tables, the process-wide settings and
// the window state, and ends by choosing the active rows. The window's
// creation calls it with UpdatingControls set.
void LoadMeasurementSettings(TVK431State &s);

// Writes the operating values that the program keeps, then flushes the file.
void SaveMeasurementSettings(const TVK431State &s);
