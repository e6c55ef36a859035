#pragma once
// A spin edit bound to a value of the window state: the value keeps the
// clamping rules (within the limits when they differ, whole numbers rounded),
// the edit shows it and hands the user's changes to it, key by key. The
// value's changed() signal is the edit's change event, also for changes made
// by code; a change that the edit already holds leaves its text as typed.
// The edit shows the value rounded as the setpoints are rounded from it, so
// that what it shows is what goes to the set.

#include "numberedit.h"

class TSpinValue;

class TSpinEdit : public TNumberEdit {
    Q_OBJECT
public:
    TSpinEdit(TSpinValue &value, int decimals, QWidget *parent = nullptr);

    TSpinValue &Bound() const { return m_value; }
    // Takes the value's limits again (after a change of its maximum).
    void SyncLimits();

private:
    void ShowValue();
    void Edited(double value);

    TSpinValue &m_value;
};
