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

void ApplyPath(const TqvINIFile &file, const QString &section, const QString &key,
               QObject *component, const QString &path)
{
    if (!component)
        return;
    const QString head = CopyBefore(QStringLiteral("."), path);
    const QString rest = CopyAfter(QStringLiteral("."), path);
    if (FindPublishedProperty(component, head).kind != TPropertyKind::Missing) {
        SetPropertyFromFile(file, section, key, component, rest, head);
    } else if (QObject *owned = FindOwnedComponent(component, head)) {
        ApplyPath(file, section, key, owned, rest);
    } else if (component->isWidgetType()) {
        if (QWidget *child = FindControlByName(static_cast<QWidget *>(component), head))
            ApplyPath(file, section, key, child, rest);
    }
}

void SetPropertyFromFile(const TqvINIFile &file, const QString &section, const QString &key,
                         QObject *instance, const QString &rest, const QString &propName)
{
    const TPublishedProperty prop = FindPublishedProperty(instance, propName);
    const QString dot = QStringLiteral(".");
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
        ApplyStringsValue(file, section, key, *prop.strings, rest);
        break;
    case TPropertyKind::Collection:
        ApplyCollectionItem(file, section, key, *prop.collection, rest);
        break;
    case TPropertyKind::Object:
        // Below an object property only its own properties are followed.
        if (prop.object)
            SetPropertyFromFile(file, section, key, prop.object, CopyAfter(dot, rest), CopyBefore(dot, rest));
        break;
    case TPropertyKind::Missing:
    case TPropertyKind::Other:
        break;
    }
}

void ApplyStringsValue(const TqvINIFile &file, const QString &section, const QString &key,
                       TStringsTarget &strings, const QString &rest)
{
    if (rest.compare(u"Strings", Qt::CaseInsensitive) != 0)
        return;
    strings.SetLines(SplitCommaText(file.ReadString(section, key, QString())));
}

void ApplyCollectionItem(const TqvINIFile &file, const QString &section, const QString &key,
                         TCollectionTarget &collection, const QString &rest)
{
    const QString dot = QStringLiteral(".");
    const QString element = CopyBefore(dot, rest);
    bool ok = false;
    int index = ParseIntegerText(CopyAfter(QStringLiteral("("), CopyBefore(QStringLiteral(")"), element)), &ok);
    if (!ok)
        index = -1;
    if (index < 0 || index >= collection.Count())
        return;
    const QString inner = CopyAfter(dot, rest);
    SetPropertyFromFile(file, section, key, collection.Item(index), CopyAfter(dot, inner), CopyBefore(dot, inner));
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
    QString t = TrimBlanks(text);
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
