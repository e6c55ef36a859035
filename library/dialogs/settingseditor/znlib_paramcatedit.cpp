/*
 * Shows one catalogue section as ini lines in a further settings editor and writes the edited keys
 * back through CatalogueFile. EditKeyCatalogue builds the lines, EditCatalogueText runs the
 * dialog, and StoreCatalogue writes each named line.
 */
#include "znlib_paramcatedit.h"

#include "tfoparams.h"
#include "znlib_param.h"
#include "znlib_paramcatalogue.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_translator.h"

#include <QGuiApplication>
#include <QScreen>
#include <memory>

namespace {

// The value of the first line with that name, as a name=value list gives it.
QString ValueOfName(const QStringList &lines, const QString &name)
{
    // Names compare without case; when a name appears again later, the first line's value still
    // wins.
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void StoreCatalogue(const QString &section, const QStringList &lines)
{
    // Any list of one line or fewer erases the section, whatever that line holds.
    if (lines.size() <= 1) {
        CatalogueFile->EraseSection(section);
        return;
    }
    for (const QString &line : lines) {
        // Every line that holds "[" is skipped: the section line, and also a key line whose text
        // contains one.
        if (line.contains(u'['))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? QString() : line.left(eq);
        if (!name.isEmpty())
            CatalogueFile->WriteString(section, name, ValueOfName(lines, name));
    }
    // Keys that the user removed stay in the file.
}

} // namespace

void EditCatalogueText(QString &text, const QString &caption)
{
    auto form = std::make_unique<TFoParams>();
    form->setWindowTitle(caption);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    form->IniLines = SplitTextLines(text);
    if (form->exec() == QDialog::Accepted)
        text = form->IniLines.join(QStringLiteral("\r\n"));
}

void EditKeyCatalogue(const QString &catalogueName)
{
    const QString section = CatalogueSection(catalogueName);
    if (section.isEmpty() || !CatalogueFile)
        return;
    try {
        // The empty keys are written before the dialog opens, so they stay in the file even if the
        // user cancels.
        if (!CatalogueExists(catalogueName)) {
            CatalogueFile->WriteString(section, QStringLiteral("Strings"), QString());
            CatalogueFile->WriteString(section, QStringLiteral("Values"), QString());
        }
        QStringList lines{u'[' + section + u']'};
        for (const QString &key : CatalogueFile->ReadSection(section))
            lines << key + u'=' + CatalogueFile->ReadString(section, key, QString());
        QString text = lines.join(QStringLiteral("\r\n"));
        // On cancel, text still holds the lines built above, so the unchanged keys are written
        // back.
        EditCatalogueText(text, TranslateText(QStringLiteral("Katalog bearbeiten"), true));
        text = ReplaceAllText(text, QStringLiteral("&quot;"), QStringLiteral("\""));
        StoreCatalogue(section, SplitTextLines(text));
    } catch (const EIniWriteError &error) {
        ShowIniWriteError(error.FileName());
    }
}
