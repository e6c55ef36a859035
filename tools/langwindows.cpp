/*
 * Makes the program's window list with its start-up sequence held back, and hands out its windows
 * plus the language chooser when it exists.
 */
#include "langwindows.h"

#include "programwindows.h"

#include "znlib_translator.h"

TProgramWindows::TProgramWindows()
    : m_windows(std::make_unique<TProgramWindowList>(TProgramWindowList::TStart::HeldBack))
{
}

TProgramWindows::~TProgramWindows() = default;

QList<QWidget *> TProgramWindows::Windows() const
{
    QList<QWidget *> windows = m_windows->Windows();
    // The chooser is added only when the library's start-up has already set it; otherwise only the
    // list's windows are returned.
    if (ZnTranslator)
        windows << ZnTranslator;
    return windows;
}
