#include "langwindows.h"

#include "tfoaxissetup.h"
#include "tfooriginal.h"
#include "tfoscopesetup.h"
#include "tfotrace.h"
#include "tfovk431.h"

#include "znlib_translator.h"

TProgramWindows::TProgramWindows()
{
    FoVk431 = new TFoVK431;
    FoVk431->Startuptimer.SetEnabled(false);
    FoOriginal = new TFoOriginal;
    FoTrace = new TFoTrace;
    FoAxisSetup = new TFoAxisSetup;
    FoScopeSetup = new TFoScopeSetup;
}

TProgramWindows::~TProgramWindows()
{
    delete FoScopeSetup.data();
    delete FoAxisSetup.data();
    delete FoTrace.data();
    delete FoOriginal.data();
    delete FoVk431.data();
}

QList<QWidget *> TProgramWindows::Windows() const
{
    QList<QWidget *> windows{FoVk431, FoOriginal, FoTrace, FoAxisSetup, FoScopeSetup};
    if (ZnTranslator)
        windows << ZnTranslator;
    return windows;
}
