#pragma once
// Small helpers of the measurement tests.

#include "znlib_msg.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The offscreen platform cannot raise windows and says so at every message.
inline void QuietRaiseWarnings()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message != QLatin1String("This plugin does not support raise()"))
            previous(type, context, message);
    });
}

// The text of the message window while it is shown.
inline QString MessageShown()
{
    return FoMsg && FoMsg->isVisible() ? FoMsg->MsgLabel->text() : QString();
}

// Every file below the folder, relative to it, sorted.
inline QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}
