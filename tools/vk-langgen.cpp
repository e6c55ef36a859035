// vk-langgen: writes the German language file from the program itself and
// lists what the English one lacks.
//
//   vk-langgen SOURCE_FOLDER
//
// Creates every window that carries a translator (without a language file,
// so that they show the texts they are built with), reads their captions,
// hints, pick-list items and column headers, collects the texts that the
// sources pass through TranslateText, and writes SOURCE_FOLDER/resources/1031.lng.
// Then prints, in the file's format, each entry that
// SOURCE_FOLDER/resources/1033.lng lacks (with the German text to translate)
// and each entry of it that no window or source has any more.
// Not part of the program; exit status 1 when the English file is incomplete.

#include "langtexts.h"
#include "langwindows.h"

#include "qvinifile.h"
#include "znlib_startup.h"
#include "znlib_str.h"
#include "znlib_textfile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

namespace {

// Keys that are no text of their own: their German wording lives only here.
const struct {
    const char *key;
    const char *german;
} GermanWordings[] = {
    // Shown when a transfer step found no gate voltage that brings the
    // collector-emitter voltage down to the set value.
    {"Abbruch_Meldung1",
     "! Messreihe abgebrochen !<BR>Keine Gatespannung gefunden,<BR>bei der die Sollspannung erreicht wird"},
};

QList<TLangEntry> GermanEntries(const QList<TLangEntry> &source, const QList<TLangEntry> &windows)
{
    QList<TLangEntry> entries = source;
    for (TLangEntry &e : entries)
        for (const auto &w : GermanWordings)
            if (e.key == MakeTranslationKey(QLatin1String(w.key)))
                e.text = QString::fromUtf8(w.german);
    return entries + windows;
}

int CheckEnglish(const QString &path, const QList<TLangEntry> &required, QTextStream &out)
{
    TqvINIFile english(path);
    int missing = 0;
    QString section;
    for (const TLangEntry &e : required) {
        if (english.ValueExists(e.section, e.key))
            continue;
        if (section != e.section)
            out << "\n[" << e.section << "]\n";
        section = e.section;
        out << e.key << '=' << EncodeEntry(e) << '\n';
        ++missing;
    }
    for (const QString &s : english.ReadSections())
        for (const QString &key : english.ReadSection(s)) {
            const bool known = std::any_of(required.cbegin(), required.cend(), [&](const TLangEntry &e) {
                return e.section.compare(s, Qt::CaseInsensitive) == 0 && e.key.compare(key, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                out << "; no longer used: [" << s << "] " << key << '\n';
        }
    return missing;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "usage: vk-langgen SOURCE_FOLDER\n";
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    const QString resources = root + QStringLiteral("/resources");

    // A fresh application folder without language files: the windows keep
    // the texts they are built with.
    QTemporaryDir temp;
    if (!temp.isValid() || !QDir(temp.path()).mkpath(QStringLiteral("VK")) ||
        !QDir::setCurrent(temp.path() + QStringLiteral("/VK"))) {
        err << "vk-langgen: cannot create a temporary application folder\n";
        return 1;
    }
    // A second argument keeps the single-copy check from refusing.
    StartLibrary({QCoreApplication::applicationFilePath(), QStringLiteral("--langgen")});

    QList<TLangEntry> windowTexts;
    QStringList unreachable;
    {
        TProgramWindows windows;
        for (QWidget *window : windows.Windows())
            windowTexts += CollectWindowTexts(window, &unreachable);
    }
    QStringList collisions;
    const QList<TLangEntry> sourceTexts = CollectSourceTexts(root, &collisions);
    ShutdownLibrary();

    for (const QString &u : std::as_const(unreachable))
        err << "vk-langgen: no path reaches " << u << '\n';
    for (const QString &c : std::as_const(collisions))
        err << "vk-langgen: one translation key for " << c << '\n';

    const QList<TLangEntry> german = GermanEntries(sourceTexts, windowTexts);
    const QStringList comments = {
        QStringLiteral("VK 431 language file: German (1031), Windows-1252 text."),
        QStringLiteral("[Global]: the texts the program shows through TranslateText, by translation key."),
        QStringLiteral("One section per window class: its captions, hints and items, by property path."),
        QStringLiteral("Written by tools/vk-langgen from the windows and sources; edit the sources instead."),
    };
    const QString germanPath = resources + QStringLiteral("/1031.lng");
    if (!WriteAnsiLinesAtomic(germanPath, LanguageFileLines(german, comments))) {
        err << "vk-langgen: cannot write " << germanPath << '\n';
        return 1;
    }
    out << "vk-langgen: wrote " << german.size() << " entries to " << germanPath << '\n';

    const QList<TLangEntry> required = sourceTexts + ResourceStringTexts() + windowTexts;
    const int missing = CheckEnglish(resources + QStringLiteral("/1033.lng"), required, out);
    out << "vk-langgen: " << missing << " entries missing in 1033.lng\n";
    return missing == 0 ? 0 : 1;
}
