/*
 * Creates the windows in a fixed order and records each with a flag telling whether the list owns
 * it. The destructor runs backwards over that record and deletes only owned windows. A window
 * already destroyed elsewhere gives a null QPointer, and deleting null does nothing.
 */
#include "programwindows.h"

#include "tfoaxissetup.h"
#include "tfooriginal.h"
#include "tfoscopesetup.h"
#include "tfotrace.h"
#include "tfovk431.h"

#include "znlib_msg.h"

TProgramWindowList::TProgramWindowList(TStart start)
{
    Create(nullptr, start);
}

TProgramWindowList::TProgramWindowList(TFoVK431 *main)
{
    Create(main, TStart::HeldBack);
}

void TProgramWindowList::Create(TFoVK431 *main, TStart start)
{
    FoVk431 = main ? Keep(main, false) : Keep(new TFoVK431, true);
    // Only a main window made here is held back; one passed in keeps its timer as it is.
    if (!main && start == TStart::HeldBack)
        FoVk431->Startuptimer.SetEnabled(false);
    FoOriginal = Keep(new TFoOriginal, true);
    FoTrace = Keep(new TFoTrace, true);
    FoAxisSetup = Keep(new TFoAxisSetup, true);
    FoScopeSetup = Keep(new TFoScopeSetup, true);
    // The message window is made only for a real run and only when none exists yet.
    if (start == TStart::Run && !FoMsg)
        FoMsg = new TFoMsg;
    FoVk431->SetRawWindow(FoOriginal);
}

template <class T>
T *TProgramWindowList::Keep(T *window, bool owned)
{
    m_windows.push_back({window, owned});
    return window;
}

TProgramWindowList::~TProgramWindowList()
{
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (it->owned)
            delete it->window.data();
}

QList<QWidget *> TProgramWindowList::Windows() const
{
    QList<QWidget *> windows;
    for (const TKept &kept : m_windows)
        windows << kept.window.data();
    return windows;
}
