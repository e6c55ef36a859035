#include "langtexts.h"

#include "qvctrlutils.h"
#include "qvpropertypath.h"
#include "qvpublishedprops.h"
#include "qvstrutils.h"
#include "znlib_resstr.h"
#include "znlib_str.h"
#include "znlib_textfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Window texts that the program sets in code once the translator has run.
struct TCodeText {
    const char *section;
    const char *key;
};
constexpr TCodeText CodeTexts[] = {
    {"TFoVK431", "Caption"},             // the product caption, through TranslateText
    {"TFoVK431", "Pfadanzeige.Caption"}, // the result path
};

// Chart series whose built-in titles are texts of their window. The raw-value
// window's series titles name its channels and are looked up by the window;
// the curve slots' titles are the user's names for the curves.
constexpr TCodeText TitledSeries[] = {
    {"TFoVK431", "SerieSchuss"},
    {"TFoVK431", "SerieKennwerte"},
};

bool IsTitledSeries(const QString &section, const QObject *obj)
{
    for (const TCodeText &t : TitledSeries)
        if (section == QLatin1String(t.section) && obj->objectName() == QLatin1String(t.key))
            return true;
    return false;
}

bool IsCodeText(const QString &section, const QString &key)
{
    for (const TCodeText &t : CodeTexts)
        if (section == QLatin1String(t.section) && key.compare(QLatin1String(t.key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString StripMarkup(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(text).replace(tag, QStringLiteral(" "));
}

// A class of this program (not of Qt) that declares a text property itself,
// as the pause panel declares Caption and Text.
QStringList OwnTextProperties(const QObject *obj)
{
    QStringList names;
    for (const QMetaObject *mo = obj->metaObject(); mo; mo = mo->superClass()) {
        if (QByteArray(mo->className()).startsWith('Q'))
            break;
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            const QString name = QLatin1String(p.name());
            if (p.metaType().id() == QMetaType::QString && p.isWritable()
                && (name == u"Caption" || name == u"Text" || name == u"Hint"))
                names << name;
        }
    }
    return names;
}

QString CaptionOf(const QObject *obj)
{
    if (auto *action = qobject_cast<const QAction *>(obj))
        return action->isSeparator() ? QString() : action->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(obj))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(obj))
        return label->text();
    if (auto *group = qobject_cast<const QGroupBox *>(obj))
        return group->title();
    if (auto *menu = qobject_cast<const QMenu *>(obj))
        return menu->title();
    if (obj->isWidgetType() && static_cast<const QWidget *>(obj)->isWindow())
        return static_cast<const QWidget *>(obj)->windowTitle();
    return QString();
}

QString HintOf(const QObject *obj)
{
    // An action without a hint of its own reports its text as the hint.
    if (auto *action = qobject_cast<const QAction *>(obj)) {
        const QString hint = action->toolTip();
        return hint == QString(action->text()).remove(u'&') ? QString() : hint;
    }
    return obj->isWidgetType() ? static_cast<const QWidget *>(obj)->toolTip() : QString();
}

QStringList ColumnCaptions(const QObject *obj)
{
    QStringList captions;
    if (auto *table = qobject_cast<const QTableWidget *>(obj)) {
        for (int c = 0; c < table->columnCount(); ++c)
            captions << (table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
    } else if (auto *tree = qobject_cast<const QTreeWidget *>(obj)) {
        for (int c = 0; c < tree->columnCount(); ++c)
            captions << tree->headerItem()->text(c);
    }
    return captions;
}

class TWindowWalk {
public:
    TWindowWalk(QWidget *window, QStringList *unreachable)
        : m_window(window), m_section(QLatin1String(window->metaObject()->className())), m_unreachable(unreachable)
    {
    }

    QList<TLangEntry> Run()
    {
        AddTexts(m_window, QString());
        Walk(m_window);
        return m_entries;
    }

private:
    QWidget *m_window;
    QString m_section;
    QStringList *m_unreachable;
    QList<TLangEntry> m_entries;

    void Add(const QString &key, const QString &text, bool list = false)
    {
        if (!IsCodeText(m_section, key))
            m_entries.append({m_section, key, text, list});
    }

    // The shortest path of names that reaches obj: its own name, else
    // prefixed by the names of its named ancestors, nearest first.
    QString PathOf(QObject *obj) const
    {
        if (obj->objectName().isEmpty())
            return QString();
        QString path = obj->objectName();
        if (ResolveComponentPath(m_window, path) == obj)
            return path;
        for (QObject *up = obj->parent(); up && up != m_window; up = up->parent()) {
            if (up->objectName().isEmpty())
                continue;
            path = up->objectName() + u'.' + path;
            if (ResolveComponentPath(m_window, path) == obj)
                return path;
        }
        return QString();
    }

    void Unreachable(const QObject *obj, const QString &text)
    {
        if (m_unreachable)
            *m_unreachable << QStringLiteral("%1: %2 '%3'").arg(m_section, QLatin1String(obj->metaObject()->className()), text);
    }

    // The texts of one object, keys relative to it; own is set when its
    // class declares text properties that stand for its children.
    static QList<TLangEntry> TextsOf(QObject *obj, bool *own = nullptr)
    {
        QList<TLangEntry> texts;
        auto add = [&texts](const QString &key, const QString &text, bool list = false) {
            texts.append({QString(), key, text, list});
        };
        const QStringList properties = OwnTextProperties(obj);
        if (own)
            *own = !properties.isEmpty();
        for (const QString &name : properties) {
            const QString text = obj->property(name.toLatin1().constData()).toString();
            if (IsTranslatable(text))
                add(name, text);
        }
        if (!properties.isEmpty())
            return texts;
        if (const QString caption = CaptionOf(obj); IsTranslatable(caption))
            add(QStringLiteral("Caption"), caption);
        if (const QString hint = HintOf(obj); IsTranslatable(hint))
            add(QStringLiteral("Hint"), hint);
        // Pick lists whose items the class makes itself (the colour boxes) have none to translate.
        if (auto *box = qobject_cast<QComboBox *>(obj); box && box->metaObject() == &QComboBox::staticMetaObject) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            if (std::any_of(items.cbegin(), items.cend(), IsTranslatable))
                add(QStringLiteral("Items.Strings"), items.join(u'\n'), true);
        }
        const QStringList columns = ColumnCaptions(obj);
        for (int c = 0; c < columns.size(); ++c)
            if (IsTranslatable(columns[c]))
                add(QStringLiteral("Columns.Items(%1).Title.Caption").arg(c), columns[c]);
        return texts;
    }

    // Adds the texts of obj under path; false when its own text properties
    // stand for its children.
    bool AddTexts(QObject *obj, const QString &path)
    {
        bool own = false;
        for (const TLangEntry &t : TextsOf(obj, &own))
            Add(path.isEmpty() ? t.key : path + u'.' + t.key, t.text, t.list);
        if (IsTitledSeries(m_section, obj))
            Add(path + QStringLiteral(".Title"), obj->property("Title").toString());
        return !own;
    }

    void Walk(QObject *parent)
    {
        for (QObject *child : parent->children()) {
            // Separate windows that the window owns are translated on their own.
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow()
                && !qobject_cast<QMenu *>(child))
                continue;
            // Qt's own parts of a control (the line edit of a spin box, the
            // viewport of a scroll area) carry no texts of the window, but
            // the window's controls may lie inside them.
            bool descend = true;
            QList<TLangEntry> texts =
                child->objectName().startsWith(QLatin1String("qt_")) ? QList<TLangEntry>() : TextsOf(child);
            if (IsTitledSeries(m_section, child))
                texts.append({QString(), QStringLiteral("Title"), child->property("Title").toString(), false});
            if (!texts.isEmpty()) {
                const QString path = PathOf(child);
                if (path.isEmpty())
                    Unreachable(child, texts.first().text);
                else
                    descend = AddTexts(child, path);
            }
            if (descend)
                Walk(child);
        }
    }
};

QString UnescapeCpp(const QString &literal)
{
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 == literal.size()) {
            text += literal[i];
            continue;
        }
        const QChar c = literal[++i];
        if (c == u'n')
            text += u'\n';
        else if (c == u'r')
            text += u'\r';
        else if (c == u't')
            text += u'\t';
        else
            text += c;
    }
    return text;
}

// Texts that reach TranslateText computed rather than as a literal.
const char *const ComputedTexts[] = {
    " F e h l e r ",                  // header of the error message
    " H i n w e i s ",                // header of the notice
    " S Y S T E M - H i n w e i s ", // header of the system notice
    "libhs4.so nicht gefunden",       // the default oscilloscope driver is missing
};

} // namespace

bool IsTranslatable(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    return word.match(StripMarkup(text)).hasMatch();
}

QObject *ResolveComponentPath(QObject *window, const QString &path)
{
    QObject *component = window;
    for (const QString &name : path.split(u'.')) {
        if (!component || FindPublishedProperty(component, name).kind != TPropertyKind::Missing)
            return nullptr;
        QObject *next = FindOwnedComponent(component, name);
        if (!next && component->isWidgetType())
            next = FindControlByName(static_cast<QWidget *>(component), name);
        component = next;
    }
    return component;
}

QList<TLangEntry> CollectWindowTexts(QWidget *window, QStringList *unreachable)
{
    return TWindowWalk(window, unreachable).Run();
}

QList<TLangEntry> CollectSourceTexts(const QString &root, QStringList *collisions)
{
    // TranslateText("...") with or without QStringLiteral/QLatin1String,
    // literals split over lines included; ShowFileError translates the text
    // it is given, the main window's key handler its log words (logWord) and
    // the chart editor its own texts (TranslateEditorText).
    static const QRegularExpression call(QStringLiteral(
        R"re(\b(?:TranslateText|TranslateEditorText|ShowFileError|logWord)\s*\(\s*(?:(?:QStringLiteral|QLatin1String)\s*\(\s*)?((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList texts;
    // The language file keeps its order: the measurement's files with the
    // chart layer's, then the library's, then the program block's, each group
    // in the order of the file names.
    const QList<QStringList> groups{{QStringLiteral("measure"), QStringLiteral("chart")},
                                    {QStringLiteral("library")},
                                    {QStringLiteral("app")}};
    for (const QStringList &group : groups) {
        QStringList files;
        for (const QString &folder : group) {
            QDirIterator it(root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        }
        std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            return QFileInfo(a).fileName() < QFileInfo(b).fileName();
        });
        for (const QString &name : std::as_const(files)) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (auto m = call.globalMatch(source); m.hasNext();) {
                QString text;
                for (auto p = piece.globalMatch(m.next().captured(1)); p.hasNext();)
                    text += UnescapeCpp(p.next().captured(1));
                texts << text;
            }
        }
    }
    for (const char *text : ComputedTexts)
        texts << QString::fromUtf8(text);

    QList<TLangEntry> entries;
    QSet<QString> keys;
    for (const QString &text : std::as_const(texts)) {
        const QString key = MakeTranslationKey(text);
        if (key.isEmpty())
            continue;
        if (keys.contains(key.toUpper())) {
            for (const TLangEntry &e : std::as_const(entries))
                if (e.key == key && e.text != text && collisions)
                    *collisions << QStringLiteral("%1: '%2' and '%3'").arg(key, e.text, text);
            continue;
        }
        keys.insert(key.toUpper());
        entries.append({QStringLiteral("Global"), key, text, false});
    }
    return entries;
}

QList<TLangEntry> ResourceStringTexts()
{
    QList<TLangEntry> entries;
    for (int id = 64000; id < 65536; ++id) {
        const QString text = BuiltInResString(id);
        if (!text.isEmpty())
            entries.append({QStringLiteral("ResourceStrings"), QString::number(id) + u'_' + MakeTranslationKey(text),
                            text, false});
    }
    return entries;
}

QString EncodeQuotedLiteral(const QString &text)
{
    QString value;
    bool inRun = false;
    for (const QChar c : text) {
        if (c.unicode() < 32) {
            if (inRun)
                value += u'\'';
            inRun = false;
            value += u'#' + QString::number(c.unicode());
            continue;
        }
        if (!inRun)
            value += u'\'';
        inRun = true;
        value += c;
        if (c == u'\'')
            value += u'\'';
    }
    if (inRun)
        value += u'\'';
    return value.isEmpty() ? QStringLiteral("''") : value;
}

QString EncodeCommaText(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted << u'\'' + QString(item).replace(u'\'', QStringLiteral("''")) + u'\'';
    return quoted.join(u',');
}

QString EncodeEntry(const TLangEntry &entry)
{
    return entry.list ? EncodeCommaText(entry.text.split(u'\n')) : EncodeQuotedLiteral(entry.text);
}

QString DecodeEntry(const QString &stored, bool list)
{
    return list ? SplitCommaText(stored).join(u'\n') : DecodeQuotedLiteral(stored);
}

QStringList LanguageFileLines(const QList<TLangEntry> &entries, const QStringList &comments)
{
    QStringList sections;
    for (const TLangEntry &e : entries)
        if (!sections.contains(e.section))
            sections << e.section;
    QStringList lines;
    for (const QString &c : comments)
        lines << u';' + (c.isEmpty() ? QString() : u' ' + c);
    if (!comments.isEmpty())
        lines << QString();
    for (const QString &section : std::as_const(sections)) {
        lines << u'[' + section + u']';
        for (const TLangEntry &e : entries)
            if (e.section == section)
                lines << e.key + u'=' + EncodeEntry(e);
        lines << QString();
    }
    return lines;
}
