// The program block of the measuring program: the library's start-up, the
// six windows in their order, the message loop until the main window has
// closed, and the library's shut-down.

#include "orderlyend.h"
#include "tfoaxissetup.h"
#include "tfooriginal.h"
#include "tfoscopesetup.h"
#include "tfotrace.h"
#include "tfovk431.h"

#include "znlib_msg.h"
#include "znlib_startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartLibrary(QCoreApplication::arguments());
    // The application title "VK 431" is not Qt's display name: on X11 Qt adds
    // that to every window's caption, and the captions are the windows' own.
    // The run ends when the main window has closed through its way out, not
    // when some window happens to be the last one shown.
    QApplication::setQuitOnLastWindowClosed(false);

    FoVk431 = new TFoVK431;
    FoOriginal = new TFoOriginal;
    FoTrace = new TFoTrace;
    FoAxisSetup = new TFoAxisSetup;
    FoScopeSetup = new TFoScopeSetup;
    if (!FoMsg)
        FoMsg = new TFoMsg;

    QObject::connect(FoVk431, &TFoVK431::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    TOrderlyEnd orderlyEnd([] { if (FoVk431) FoVk431->ShutDownOrderly(); },
                           [] { if (FoVk431) FoVk431->SaveSettingsNow(); });
    FoVk431->show();
    const int status = app.exec();

    delete FoScopeSetup.data();
    delete FoAxisSetup.data();
    delete FoTrace.data();
    delete FoOriginal.data();
    delete FoVk431.data();
    ShutdownLibrary();
    return status;
}
