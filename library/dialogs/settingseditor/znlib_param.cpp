#include "znlib_param.h"

#include "tfoparams.h"
#include "znlib_memini.h"
#include "znlib_parammerge.h"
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
    QMessageBox box(QMessageBox::Critical, TranslateText(QStringLiteral("Fehler"), true),
                    TranslateText(text, true) + u'\n' + fileName, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString FileNameOnly(const QString &fileName)
{
    const qsizetype cut = qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return fileName.mid(cut + 1);
}

// Writes the user's changes onto the file's content as it is now; a failed
// write leaves the object as it was, matching its file.
bool SaveEditedLines(TMemIniFile &ini, const QStringList &base, const QStringList &edited)
{
    const QStringList current = ini.GetStrings();
    ini.SetStrings(MergeIniEdit(base, edited, current));
    if (ini.UpdateFile())
        return true;
    ini.SetStrings(current);
    return false;
}

// The file as it is now; the content read before when it cannot be read again.
std::unique_ptr<TMemIniFile> ReadAgain(std::unique_ptr<TMemIniFile> before)
{
    try {
        return std::make_unique<TMemIniFile>(before->fileName());
    } catch (const std::exception &) {
        return before;
    }
}

// True when the path names the settings file and its settings object is there.
bool IsSettingsFile(const QString &path)
{
    if (SettingsFileName.isEmpty())
        return false;
    ApplyUpdateIni();
    if (!SettingsFile)
        return false;
    const QFileInfo file(path), settings(FsPath(SettingsFileName));
    if (file.exists() && settings.exists())
        return file.canonicalFilePath() == settings.canonicalFilePath();
    return file.absoluteFilePath() == settings.absoluteFilePath();
}

} // namespace

void ShowIniWriteError(const QString &fileName)
{
    ShowFileError(QStringLiteral("Die Datei kann nicht geschrieben werden, die Änderungen wurden nicht gespeichert:"),
                  fileName);
}

bool EditProgramSettings()
{
    ApplyUpdateIni();
    auto form = std::make_unique<TFoParams>();
    form->setWindowTitle(QStringLiteral("Zarvent.ini"));
    if (SettingsFile)
        form->IniLines = SettingsFile->GetStrings();
    const QStringList base = form->IniLines;
    if (form->exec() != QDialog::Accepted)
        return false;
    const QStringList lines = form->IniLines;
    form.reset();
    ApplyUpdateIni();
    if (!SettingsFile || !SaveEditedLines(*SettingsFile, base, lines)) {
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

    const QString path = FsPath(fileName);
    // The settings file itself is edited through the settings object, so that
    // the object, which the bounds below are written through, holds the edit.
    const bool settings = IsSettingsFile(path);
    std::unique_ptr<TMemIniFile> ini;
    if (!settings) {
        try {
            ini = std::make_unique<TMemIniFile>(path);
        } catch (const std::exception &) {
            form.reset();
            // Saving over a file that could not be read would lose it.
            ShowFileError(QStringLiteral("Die Datei kann nicht gelesen werden:"), path);
            return false;
        }
    }
    form->IniLines = settings ? SettingsFile->GetStrings() : ini->GetStrings();
    const QStringList base = form->IniLines;
    const bool confirmed = form->exec() == QDialog::Accepted;
    bool written = false;
    if (confirmed) {
        if (settings) {
            ApplyUpdateIni();
            written = SettingsFile && SaveEditedLines(*SettingsFile, base, form->IniLines);
        } else {
            written = SaveEditedLines(*ReadAgain(std::move(ini)), base, form->IniLines);
        }
    }
    WriteBounds(QStringLiteral("FoParams"), QStringLiteral("Bounds"), TBounds::fromRect(form->geometry()));
    form.reset();
    if (confirmed && !written)
        ShowIniWriteError(path);
    return written;
}
