#pragma once
// The program's windows that carry a translator, for reading their texts:
// those of the program's window list, made in its order with the main
// window's start-up sequence held back (so that no device is needed), and
// the language chooser, which the library's start-up has made already.

#include <QList>
#include <memory>

class QWidget;
class TProgramWindowList;

class TProgramWindows {
public:
    TProgramWindows();
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows &) = delete;
    TProgramWindows &operator=(const TProgramWindows &) = delete;

    // The list's windows and, when it exists, the language chooser.
    QList<QWidget *> Windows() const;

private:
    std::unique_ptr<TProgramWindowList> m_windows;
};
