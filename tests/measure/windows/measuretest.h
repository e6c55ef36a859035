#pragma once
// Small helpers of the measurement tests.

#include "testsupport.h"
#include "znlib_msg.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QString>
#include <QStringList>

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
