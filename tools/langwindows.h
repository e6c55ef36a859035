#pragma once
// The program's windows that carry a translator, created as the program block
// creates them, for reading their texts: the main window (its start-up
// sequence held back, so that no device is needed), the raw-value window,
// the curve-title dialog, the axis dialog and the scope set-up. The language
// chooser exists already (start-up creates it first).

#include <QList>

class QWidget;

class TProgramWindows {
public:
    TProgramWindows();
    // The windows go in the reverse order of their creation.
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows &) = delete;
    TProgramWindows &operator=(const TProgramWindows &) = delete;

    // The five windows and, when it exists, the language chooser.
    QList<QWidget *> Windows() const;
};
