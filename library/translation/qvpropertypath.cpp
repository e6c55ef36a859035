#include "qvpropertypath.h"

#include "qvctrlutils.h"
#include "qvinifile.h"
#include "qvpublishedprops.h"
#include "qvstrutils.h"
#include "znlib_str.h"

#include <QWidget>

#include <cctype>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

namespace {

// A setter that throws (the manager's, without an engine) skips the key like a refused value.
template <typename F>
void Guarded(F &&set)
{
    try {
        set();
    } catch (const std::exception &) {
    }
}

QObject *FindOwnedIn(const QObject *parent, const QString &name)
{
    for (QObject *child : parent->children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
        if (QObject *found = FindOwnedIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

QObject *FindOwnedComponent(const QObject *component, const QString &name)
{
    if (!component || name.isEmpty())
        return nullptr;
    return FindOwnedIn(component, name);
}

namespace {

// The elements of a property path, taken from the front one at a time. The
// rest is never copied, so that a key of any length costs its own memory
// once, however many elements it has.
class TPathCursor {
public:
    explicit TPathCursor(QStringView path) : m_path(path) {}
    // The element up to the next "."; the empty text once the path is used up.
    QString Next()
    {
        const qsizetype dot = m_path.indexOf(u'.', m_pos);
        const qsizetype end = dot < 0 ? m_path.size() : dot;
        const QString element = m_path.sliced(m_pos, end - m_pos).toString();
        m_pos = dot < 0 ? m_path.size() : dot + 1;
        return element;
    }
    // What follows the element taken last.
    QStringView Rest() const { return m_path.sliced(m_pos); }

private:
    QStringView m_path;
    qsizetype m_pos = 0;
};

// Where one step below a property leads: the object whose property the next
// element names, and what keeps that object alive (an adapter, a
// collection); no object when the key ends or is ignored there.
struct TPathStep {
    QObject *instance = nullptr;
    std::shared_ptr<void> keeper;
};

void ApplyStringsValue(const TqvINIFile &file, const QString &section, const QString &key,
                       TStringsTarget &strings, QStringView rest)
{
    if (rest.compare(u"Strings", Qt::CaseInsensitive) != 0)
        return;
    strings.SetLines(SplitCommaText(file.ReadString(section, key, QString())));
}

// The item that the next element names as word(n).
TPathStep ApplyCollectionItem(const std::shared_ptr<TCollectionTarget> &collection, TPathCursor &rest)
{
    const QString element = rest.Next();
    bool ok = false;
    int index = ParseIntegerText(CopyAfter(QStringLiteral("("), CopyBefore(QStringLiteral(")"), element)), &ok);
    if (!ok)
        index = -1;
    if (index < 0 || index >= collection->Count())
        return {};
    return {collection->Item(index), collection};
}

// Sets the property propName of instance from the value under key, or, for
// an object property, returns the object the rest of the path goes on from.
TPathStep SetPropertyFromFile(const TqvINIFile &file, const QString &section, const QString &key,
                              QObject *instance, TPathCursor &rest, const QString &propName)
{
    const TPublishedProperty prop = FindPublishedProperty(instance, propName);
    switch (prop.kind) {
    case TPropertyKind::Integer: {
        bool ok = false;
        const int value = ParseIntegerText(file.ReadString(section, key, QString()), &ok);
        Guarded([&] { prop.write(ok ? value : 0); });
        break;
    }
    case TPropertyKind::Enumeration:
        Guarded([&] { prop.writeMember(file.ReadString(section, key, QString())); });
        break;
    case TPropertyKind::Float:
        Guarded([&] { prop.write(ParseFloatText(file.ReadString(section, key, QString()))); });
        break;
    case TPropertyKind::String:
        Guarded([&] { prop.write(DecodeQuotedLiteral(file.ReadString(section, key, QString()))); });
        break;
    case TPropertyKind::StringList:
        ApplyStringsValue(file, section, key, *prop.strings, rest.Rest());
        break;
    case TPropertyKind::Collection:
        return ApplyCollectionItem(prop.collection, rest);
    case TPropertyKind::Object:
        // Below an object property only its own properties are followed.
        if (prop.object)
            return {prop.object, prop.adapter};
        break;
    case TPropertyKind::Missing:
    case TPropertyKind::Other:
        break;
    }
    return {};
}

} // namespace

void ApplyPath(const TqvINIFile &file, const QString &section, const QString &key,
               QObject *component, const QString &path)
{
    TPathCursor cursor(path);
    QString head = cursor.Next();
    // Owned components and child controls: each step goes down the window's
    // tree, so this part ends with the tree.
    while (component && FindPublishedProperty(component, head).kind == TPropertyKind::Missing) {
        QObject *next = FindOwnedComponent(component, head);
        if (!next && component->isWidgetType())
            next = FindControlByName(static_cast<QWidget *>(component), head);
        component = next;
        head = cursor.Next();
    }
    if (!component)
        return;
    // Properties: an object may name itself (a column's Title is the column),
    // so a path may go on as long as the key does. It is walked in a loop,
    // one element after the other; what keeps the objects on the way alive
    // stays until the key is applied.
    std::vector<std::shared_ptr<void>> keepers;
    QObject *instance = component;
    while (instance) {
        TPathStep step = SetPropertyFromFile(file, section, key, instance, cursor, head);
        if (step.keeper)
            keepers.push_back(std::move(step.keeper));
        instance = step.instance;
        head = cursor.Next();
    }
}

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    auto isBlank = [&text](qsizetype i) { return text[i].unicode() <= u' '; };
    qsizetype i = 0;
    while (i < n && isBlank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == u'\'') {
            ++i;
            while (i < n) {
                if (text[i] == u'\'') {
                    if (i + 1 < n && text[i + 1] == u'\'') {
                        item += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(i) && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (i < n && isBlank(i))
            ++i;
        if (i < n && text[i] == u',') {
            if (i + 1 == n)
                items.append(QString());
            ++i;
            while (i < n && isBlank(i))
                ++i;
        }
    }
    return items;
}

int ParseIntegerText(const QString &text, bool *ok)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    bool good = !t.isEmpty();
    for (const QChar c : std::as_const(t))
        good = good && c.unicode() < 128 && (base == 16 ? std::isxdigit(c.unicode()) : std::isdigit(c.unicode()));
    qint64 value = 0;
    if (good) {
        const qulonglong magnitude = t.toULongLong(&good, base);
        // A hexadecimal value takes the whole 32 bits; a decimal one its signed range.
        const qulonglong limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
        good = good && magnitude <= limit;
        value = base == 16 ? qint64(qint32(quint32(magnitude))) : qint64(magnitude);
        if (negative)
            value = -value;
    }
    if (ok)
        *ok = good;
    return good ? int(value) : 0;
}

double ParseFloatText(const QString &text)
{
    QString t = TrimControl(text);
    if (t.isEmpty())
        return 0;
    if (DecimalChar != u'.') {
        // A point is no decimal character here, and no thousands separator is accepted.
        if (t.contains(u'.'))
            return 0;
        t.replace(DecimalChar, u'.');
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}
