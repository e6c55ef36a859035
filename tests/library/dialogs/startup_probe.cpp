// A small program that starts and ends the library as the real program does,
// for tests that need separate processes (single copy, start-up failures).
// It answers every message box itself and prints its text, prints "STARTED"
// with the folders and then "APPNAME" with the program identifier and the
// registered executable once start-up has run, and with VK_PROBE_HOLD set keeps
// running until its standard input closes.
#include "znlib_program.h"
#include "znlib_settings.h"
#include "znlib_startup.h"
#include "znlib_vars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::printf("BOX %s|%s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            std::fflush(stdout);
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(10);

    StartLibrary(QCoreApplication::arguments());
    std::printf("STARTED %s|%s|%s\n", qPrintable(AppPath), qPrintable(ZNSOFTPath), qPrintable(SettingsFileName));
    const TVarObject *executable = VariableList ? VariableList->Find(QStringLiteral("PROGRAMM.AppName")) : nullptr;
    std::printf("APPNAME %s|%s\n", qPrintable(AppName), executable ? qPrintable(executable->Value.toString()) : "");
    std::fflush(stdout);

    if (qEnvironmentVariableIsSet("VK_PROBE_HOLD")) {
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                app.quit();
        });
        app.exec();
    }
    ShutdownLibrary();
    return 0;
}
