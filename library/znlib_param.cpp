/*
 * Runs the settings editor dialog over the program's settings file or any ini file, writes the
 * confirmed lines back and reports read or write failures in a translated error box. Both editors
 * copy the file's lines into the dialog's IniLines, run it modally and, on OK, set the edited
 * lines and update the file. EditIniFile also restores the dialog's bounds and stores them again
 * afterwards.
 */
#include "znlib_param.h"

#include "tfoparams.h"
#include "znlib_memini.h"
#include "znlib_settings.h"
#include "znlib_textfile.h"
#include "znlib_translator.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <memory>

namespace {

void ShowFileError(const QString &text, const QString &fileName)
{
    // Without a widget application (a console tool) there is nobody to tell.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // The caption and the message go through TranslateText, the file name does not; plain text
    // shows a name containing < or & exactly as it is.
    QMessageBox box(QMessageBox::Critical, TranslateText(QStringLiteral("Fehler"), true),
                    TranslateText(text, true) + u'\n' + fileName, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString FileNameOnly(const QString &fileName)
{
    // The later of either separator: "C:\dir/sub\x.ini" gives "x.ini", and a name with no
    // separator gives cut -1 and comes back whole.
    const qsizetype cut = qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return fileName.mid(cut + 1);
}

} // namespace

void ShowIniWriteError(const QString &fileName)
{
    ShowFileError(QStringLiteral("Die Datei kann nicht geschrieben werden, die Änderungen wurden nicht gespeichert:"),
                  fileName);
}

bool EditProgramSettings()
{
    // ApplyUpdateIni runs before the lines are read and again before they are written back.
    ApplyUpdateIni();
    auto form = std::make_unique<TFoParams>();
    form->setWindowTitle(QStringLiteral("Zarvent.ini"));
    if (SettingsFile)
        form->IniLines = SettingsFile->GetStrings();
    if (form->exec() != QDialog::Accepted)
        return false;
    // Copied before the dialog is destroyed, so the write happens with no dialog open.
    const QStringList lines = form->IniLines;
    form.reset();
    ApplyUpdateIni();
    // With no settings object nothing is written, and the error names SettingsFileName.
    if (!SettingsFile) {
        ShowIniWriteError(SettingsFileName);
        return false;
    }
    const QStringList before = SettingsFile->GetStrings();
    SettingsFile->SetStrings(lines);
    if (!SettingsFile->UpdateFile()) {
        // The object keeps matching its file, so that a later write does not save the edit after all.
        SettingsFile->SetStrings(before);
        ShowIniWriteError(SettingsFileName);
        return false;
    }
    return true;
}

bool EditIniFile(const QString &fileName)
{
    auto form = std::make_unique<TFoParams>();
    // Its own bounds: where it would appear, in the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    const TBounds bounds = ReadBounds(QStringLiteral("FoParams"), QStringLiteral("Bounds"),
                                      TBounds::fromRect(form->geometry()));
    form->setGeometry(bounds.toRect());
    form->setWindowTitle(FileNameOnly(fileName));

    // The FsPath form is used for reading, writing and error messages; the title shows only the
    // last part of fileName.
    const QString path = FsPath(fileName);
    std::unique_ptr<TMemIniFile> ini;
    try {
        ini = std::make_unique<TMemIniFile>(path);
    } catch (const std::exception &) {
        // The dialog is closed before the error box appears.
        form.reset();
        // Saving over a file that could not be read would lose it.
        ShowFileError(QStringLiteral("Die Datei kann nicht gelesen werden:"), path);
        return false;
    }
    form->IniLines = ini->GetStrings();
    const bool confirmed = form->exec() == QDialog::Accepted;
    bool written = false;
    if (confirmed) {
        ini->SetStrings(form->IniLines);
        written = ini->UpdateFile();
    }
    // The bounds are stored on cancel as well as on OK.
    WriteBounds(QStringLiteral("FoParams"), QStringLiteral("Bounds"), TBounds::fromRect(form->geometry()));
    form.reset();
    // Reported only after the dialog is gone, and only for a confirmed edit.
    if (confirmed && !written)
        ShowIniWriteError(path);
    return written;
}
