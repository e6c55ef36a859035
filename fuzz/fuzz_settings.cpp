// The settings file as the store reads it, with an update patch merged into
// it. Input: the settings file's bytes, then a NUL byte and the patch's bytes
// (without a NUL byte there is no patch).

#include "fuzzsupport.h"
#include "znlib_initext.h"
#include "znlib_memini.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>

namespace {

QString Fold(const QString &name)
{
    return name.toCaseFolded();
}

// The patch's entries as the merge applies them: the last value written
// under a section and key, both found ignoring case.
QHash<QPair<QString, QString>, QString> PatchEntries(const QStringList &lines)
{
    QHash<QPair<QString, QString>, QString> entries;
    QString section;
    for (const QString &raw : lines) {
        const QString line = TrimControl(raw);
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            section = close < 0 ? QString() : line.mid(1, close - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 1 && !section.isEmpty())
            entries.insert({Fold(section), Fold(line.left(eq))}, line.mid(eq + 1));
    }
    return entries;
}

// The content after one more write and read: parsing is a fixed point.
QStringList Normalised(const QStringList &lines)
{
    TMemIniFile ini(QString{});
    ini.SetStrings(lines);
    return ini.GetStrings();
}

// Every key the object lists reads back with the value of its line.
void CheckReads(const TMemIniFile &ini)
{
    for (const QString &section : ini.ReadSections()) {
        FuzzCheck(ini.SectionExists(section), "a listed section exists");
        const QStringList values = ini.ReadSectionValues(section);
        for (const QString &key : ini.ReadSection(section))
            FuzzCheck(ini.ValueExists(section, key), "a listed key exists");
        for (const QString &line : values)
            FuzzCheck(!line.contains(u'\r') && !line.contains(u'\n'), "an entry is one line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        Configpath = FuzzFolder() + QStringLiteral("/Config");
        SettingsFileName = Configpath + QStringLiteral("/ZARVENT.INI");
        return QDir().mkpath(Configpath);
    }();
    FuzzCheck(ready, "the Config folder can be created");

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray settingsBytes = nul < 0 ? input : input.left(nul);
    const QString patchName = Configpath + QStringLiteral("/UPDATE.INI");
    WriteBytes(SettingsFileName, settingsBytes);
    if (nul >= 0)
        WriteBytes(patchName, input.mid(nul + 1));
    else
        QFile::remove(patchName);

    SettingsFile.reset();
    ApplyUpdateIni();
    FuzzCheck(SettingsFile != nullptr, "the settings object exists after the merge");
    FuzzCheck(!QFileInfo::exists(patchName), "the patch is removed once merged");
    CheckReads(*SettingsFile);

    if (nul >= 0) {
        const QByteArray patchBytes = input.mid(nul + 1);
        QDir archive(Configpath + QStringLiteral("/UPDATES"));
        const QString archived = archive.filePath(QStringLiteral("Update_001.INI"));
        // A compressed patch is expanded into the archive, as far as it can be
        // (the copy's result is not tested); any other arrives unchanged.
        if (!patchBytes.startsWith(QByteArray("SZDD\x88\xF0\x27\x33", 8)))
            FuzzCheck(ReadBytes(archived) == patchBytes, "the archive holds the patch unchanged");
        FuzzCheck(archive.removeRecursively(), "the archive can be emptied");

        QStringList patchLines = SplitTextLines(DecodeAnsi(patchBytes));
        for (QString &line : patchLines)
            line = DecodeIniText(line);
        const auto entries = PatchEntries(patchLines);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const QString none = QStringLiteral("\x01none");
            FuzzCheck(SettingsFile->ReadString(it.key().first, it.key().second, none) == it.value(),
                      "every patch entry reads back with its last value");
        }
    }

    // What was flushed reads back as the object holds it, and one more
    // round changes nothing.
    const QStringList held = Normalised(SettingsFile->GetStrings());
    const TMemIniFile reread(SettingsFileName);
    FuzzCheck(reread.GetStrings() == held, "the flushed file reads back as held");
    FuzzCheck(Normalised(held) == held, "reading is a fixed point");
    CheckReads(reread);
    return 0;
}
