// The program block of the measuring program: the library's start-up, the
// program's windows in their order, the message loop until the main window
// has closed, and the library's shut-down.

#include "orderlyend.h"
#include "programwindows.h"
#include "tfovk431.h"

#include "znlib_startup.h"

#include <QApplication>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartLibrary(QCoreApplication::arguments());
    // The application title "VK 431" is not Qt's display name: on X11 Qt adds
    // that to every window's caption, and the captions are the windows' own.
    // The run ends when the main window has closed through its way out, not
    // when some window happens to be the last one shown.
    QApplication::setQuitOnLastWindowClosed(false);

    auto windows = std::make_unique<TProgramWindowList>(TProgramWindowList::TStart::Run);
    QObject::connect(FoVk431, &TFoVK431::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    TOrderlyEnd orderlyEnd([] { if (FoVk431) FoVk431->ShutDownOrderly(); },
                           [] { if (FoVk431) FoVk431->SaveSettingsNow(); });
    FoVk431->show();
    const int status = app.exec();

    windows.reset();
    ShutdownLibrary();
    return status;
}
