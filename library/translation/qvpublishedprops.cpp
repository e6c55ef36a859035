/*
 * Looks up a property of a Qt object by a name matched ignoring case and returns it as a
 * TPublishedProperty: a writer closure, or the object, string list or collection it stands for.
 * FindPublishedProperty tries the object's static Qt properties, then its dynamic ones, and only
 * when neither matches tries the aliases in FindAlias. Describe maps a property's meta type to a
 * kind and builds its writers. The adapter classes present a font, table or tree columns, status
 * bar panels and item lists under the names the language files use, and the TPublishedProperty
 * that holds them keeps them alive through its shared pointers.
 */
#include "qvpublishedprops.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// A font property seen as the object with Name and Size that the files address.
class TFontAdapter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
public:
    // Keeps the property rather than a font value, so each read and write goes to the target's
    // current font.
    TFontAdapter(QObject *target, const QMetaProperty &property)
        : m_target(target), m_property(property) {}
    QString Name() const { return Font().family(); }
    void SetName(const QString &name)
    {
        // Reading the whole font first keeps its size, weight and other attributes, so only the
        // family changes when the font is written back.
        QFont f = Font();
        f.setFamily(name);
        m_property.write(m_target, f);
    }
    int Size() const { return Font().pointSize(); }
    void SetSize(int size)
    {
        // Qt fonts take no size of 0 or below; such a value is skipped.
        if (size <= 0)
            return;
        QFont f = Font();
        f.setPointSize(size);
        m_property.write(m_target, f);
    }

private:
    // The font is read again on every call, so a Name set before a Size is not lost: SetSize
    // starts from the font that SetName wrote.
    QFont Font() const { return m_property.read(m_target).value<QFont>(); }
    QObject *m_target;
    QMetaProperty m_property;
};

// One column of a table or tree widget; Title is the column itself, so that
// Title.Caption and Caption both reach the header text.
class TColumnAdapter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QObject *Title READ Title)
public:
    // The view is either a QTableWidget or a QTreeWidget, because FindAlias creates columns only
    // for those; any other view is cast to a tree.
    TColumnAdapter(QWidget *view, int column) : m_view(view), m_column(column) {}
    QObject *Title() { return this; }
    QString Caption() const
    {
        // A table column without a header item has no caption yet and yields the empty text.
        if (auto *table = qobject_cast<QTableWidget *>(m_view)) {
            const QTableWidgetItem *item = table->horizontalHeaderItem(m_column);
            return item ? item->text() : QString();
        }
        return static_cast<QTreeWidget *>(m_view)->headerItem()->text(m_column);
    }
    void SetCaption(const QString &text)
    {
        // A table creates its header item on first use, so setting the caption of a column with no
        // header item adds one.
        if (auto *table = qobject_cast<QTableWidget *>(m_view)) {
            if (QTableWidgetItem *item = table->horizontalHeaderItem(m_column))
                item->setText(text);
            else
                table->setHorizontalHeaderItem(m_column, new QTableWidgetItem(text));
            return;
        }
        static_cast<QTreeWidget *>(m_view)->headerItem()->setText(m_column, text);
    }

private:
    QWidget *m_view;
    int m_column;
};

class TColumnCollection : public TCollectionTarget {
public:
    explicit TColumnCollection(QWidget *view) : m_view(view) {}
    // Count and Item rely on the same table-or-tree rule as TColumnAdapter.
    int Count() const override
    {
        if (auto *table = qobject_cast<QTableWidget *>(m_view))
            return table->columnCount();
        return static_cast<QTreeWidget *>(m_view)->columnCount();
    }
    // Each call makes a new adapter that the collection owns, so the returned pointer stays valid
    // as long as the collection lives. Asking twice for one index gives two adapters for the same
    // column.
    QObject *Item(int index) override
    {
        m_items.push_back(std::make_unique<TColumnAdapter>(m_view, index));
        return m_items.back().get();
    }

private:
    QWidget *m_view;
    std::vector<std::unique_ptr<TColumnAdapter>> m_items;
};

class TStatusPanels : public TCollectionTarget {
public:
    explicit TStatusPanels(QStatusBar *bar) : m_bar(bar) {}
    // The labels are queried again on each call, so a panel added or removed between Count and
    // Item changes the numbering. Item requires an index below Count.
    int Count() const override { return int(Panels().size()); }
    QObject *Item(int index) override { return Panels().at(index); }

private:
    QList<QLabel *> Panels() const
    {
        return m_bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    }
    QStatusBar *m_bar;
};

// The program finds its modes, ranges and curves in pick lists and list
// boxes by their rows, so a language file translates the texts of the rows
// such a list has and never changes their number: lines beyond the last row
// are left out, rows beyond the last line keep their texts. The rows keep
// the selection and the data that the window keeps with them.
class TComboItems : public TStringsTarget {
public:
    explicit TComboItems(QComboBox *box) : m_box(box) {}
    void SetLines(const QStringList &lines) override
    {
        const QSignalBlocker block(m_box);
        for (int i = 0; i < m_box->count() && i < lines.size(); ++i)
            m_box->setItemText(i, lines[i]);
    }

private:
    QComboBox *m_box;
};

class TListItems : public TStringsTarget {
public:
    explicit TListItems(QListWidget *list) : m_list(list) {}
    void SetLines(const QStringList &lines) override
    {
        // Same bound as TComboItems: the shorter of rows and lines decides how many texts change,
        // and the count of rows never does.
        for (int i = 0; i < m_list->count() && i < lines.size(); ++i)
            m_list->item(i)->setText(lines[i]);
    }

private:
    QListWidget *m_list;
};

class TTextLines : public TStringsTarget {
public:
    explicit TTextLines(QWidget *edit) : m_edit(edit) {}
    void SetLines(const QStringList &lines) override
    {
        // The lines become one text separated by newlines; for a 3-line list, the edit holds 3
        // paragraphs.
        if (auto *plain = qobject_cast<QPlainTextEdit *>(m_edit))
            plain->setPlainText(lines.join(u'\n'));
        else
            static_cast<QTextEdit *>(m_edit)->setPlainText(lines.join(u'\n'));
    }

private:
    QWidget *m_edit;
};

class TStringListProperty : public TStringsTarget {
public:
    TStringListProperty(QObject *target, const QByteArray &name) : m_target(target), m_name(name) {}
    // Setting by name reaches both static and dynamic QStringList properties, as Describe creates
    // this target for either.
    void SetLines(const QStringList &lines) override { m_target->setProperty(m_name.constData(), lines); }

private:
    QObject *m_target;
    QByteArray m_name;
};

// 64-bit integer types are not listed, so properties of those types are classed as Other and are
// never written.
bool IsIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The kind of a property from its type and how to write it.
TPublishedProperty Describe(QObject *obj, const QByteArray &name, const QMetaType &type,
                            const QMetaProperty *meta)
{
    // Each write closure holds its own copy of the meta property, or an invalid one for a dynamic
    // property, so it stays usable after the caller's QMetaProperty is gone.
    TPublishedProperty p;
    auto write = [obj, name, meta = meta ? *meta : QMetaProperty()](const QVariant &v) {
        if (meta.isValid())
            return meta.write(obj, v);
        obj->setProperty(name.constData(), v); // a dynamic property takes any value
        return true;
    };
    // Flag enumerations are Other, since writeMember sets one key and a flag value may combine
    // several.
    if (meta && meta->isEnumType()) {
        if (meta->isFlagType()) {
            p.kind = TPropertyKind::Other;
            return p;
        }
        p.kind = TPropertyKind::Enumeration;
        const QMetaEnum e = meta->enumerator();
        // The member name is compared with each key ignoring case. "alignleft" matches the key
        // AlignLeft and writes that key's value; a name that matches no key writes nothing and
        // returns false.
        p.writeMember = [write, e](const QString &member) {
            for (int i = 0; i < e.keyCount(); ++i)
                if (member.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0)
                    return write(e.value(i));
            return false;
        };
        return p;
    }
    const int id = type.id();
    // Booleans take only the words True and False in any case, so "1" or "yes" is refused.
    if (id == QMetaType::Bool) {
        p.kind = TPropertyKind::Enumeration;
        p.writeMember = [write](const QString &member) {
            if (member.compare(u"False", Qt::CaseInsensitive) == 0)
                return write(false);
            if (member.compare(u"True", Qt::CaseInsensitive) == 0)
                return write(true);
            return false;
        };
    } else if (IsIntegerType(id)) {
        p.kind = TPropertyKind::Integer;
        p.write = write;
    } else if (id == QMetaType::Double || id == QMetaType::Float) {
        p.kind = TPropertyKind::Float;
        p.write = write;
    } else if (id == QMetaType::QString) {
        p.kind = TPropertyKind::String;
        p.write = write;
    } else if (id == QMetaType::QStringList) {
        p.kind = TPropertyKind::StringList;
        p.strings = std::make_shared<TStringListProperty>(obj, name);
    } else if (id == QMetaType::QFont && meta) {
        p.kind = TPropertyKind::Object;
        p.adapter = std::make_shared<TFontAdapter>(obj, *meta);
        p.object = p.adapter.get();
    } else if (type.flags() & QMetaType::PointerToQObject) {
        p.kind = TPropertyKind::Object;
        p.object = obj->property(name.constData()).value<QObject *>();
    } else {
        p.kind = TPropertyKind::Other;
    }
    return p;
}

// Qt's properties that set how many rows or columns a list or grid has:
// the program finds its entries by their rows, so a language file leaves
// their number alone, as it does with the item texts.
bool SetsEntryCount(const QObject *obj, const char *name)
{
    if (qobject_cast<const QComboBox *>(obj))
        return qstrcmp(name, "maxCount") == 0;
    if (qobject_cast<const QTableWidget *>(obj))
        return qstrcmp(name, "rowCount") == 0 || qstrcmp(name, "columnCount") == 0;
    if (qobject_cast<const QTreeWidget *>(obj))
        return qstrcmp(name, "columnCount") == 0;
    return false;
}

// Static properties are checked in index order, inherited ones included, and the first name that
// matches ignoring case wins. Dynamic properties come next. With no match the result is the
// default Missing.
TPublishedProperty FindQtProperty(QObject *obj, const QString &name)
{
    const QMetaObject *mo = obj->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty mp = mo->property(i);
        if (name.compare(QLatin1String(mp.name()), Qt::CaseInsensitive) != 0)
            continue;
        // A matched count property returns Other, not Missing, so FindPublishedProperty does not
        // try the aliases for that name either.
        if (SetsEntryCount(obj, mp.name())) {
            TPublishedProperty p;
            p.kind = TPropertyKind::Other;
            return p;
        }
        return Describe(obj, mp.name(), mp.metaType(), &mp);
    }
    for (const QByteArray &dyn : obj->dynamicPropertyNames())
        if (name.compare(QLatin1String(dyn), Qt::CaseInsensitive) == 0)
            return Describe(obj, dyn, obj->property(dyn.constData()).metaType(), nullptr);
    return {};
}

// The order of the checks decides the caption. A button or label that is a top-level window still
// gets "text"; any other top-level widget gets "windowTitle". Other objects have no caption, which
// is null.
const char *CaptionProperty(QObject *obj)
{
    if (qobject_cast<QAbstractButton *>(obj) || qobject_cast<QLabel *>(obj) || qobject_cast<QAction *>(obj))
        return "text";
    if (qobject_cast<QGroupBox *>(obj) || qobject_cast<QMenu *>(obj))
        return "title";
    if (qobject_cast<QDockWidget *>(obj) || (obj->isWidgetType() && static_cast<QWidget *>(obj)->isWindow()))
        return "windowTitle";
    return nullptr;
}

// Reached only when no Qt property matched the name. An alias that does not apply to the object,
// or a name that is no alias, leaves p as Missing.
TPublishedProperty FindAlias(QObject *obj, const QString &name)
{
    auto is = [&name](const char *alias) { return name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0; };
    TPublishedProperty p;
    if (is("Caption")) {
        if (const char *target = CaptionProperty(obj))
            return FindQtProperty(obj, QLatin1String(target));
    } else if (is("Hint")) {
        if (obj->isWidgetType() || qobject_cast<QAction *>(obj))
            return FindQtProperty(obj, QStringLiteral("toolTip"));
    } else if (is("Text")) {
        // QLabel and buttons are not listed, since their own "text" property already matches
        // "Text" in FindQtProperty.
        if (qobject_cast<QPlainTextEdit *>(obj) || qobject_cast<QTextEdit *>(obj))
            return FindQtProperty(obj, QStringLiteral("plainText"));
        if (qobject_cast<QComboBox *>(obj))
            return FindQtProperty(obj, QStringLiteral("currentText"));
    } else if (is("Items")) {
        if (auto *box = qobject_cast<QComboBox *>(obj))
            p.strings = std::make_shared<TComboItems>(box);
        else if (auto *list = qobject_cast<QListWidget *>(obj))
            p.strings = std::make_shared<TListItems>(list);
    } else if (is("Lines")) {
        if (qobject_cast<QPlainTextEdit *>(obj) || qobject_cast<QTextEdit *>(obj))
            p.strings = std::make_shared<TTextLines>(static_cast<QWidget *>(obj));
    } else if (is("Panels")) {
        if (auto *bar = qobject_cast<QStatusBar *>(obj))
            p.collection = std::make_shared<TStatusPanels>(bar);
    } else if (is("Columns")) {
        if (qobject_cast<QTableWidget *>(obj) || qobject_cast<QTreeWidget *>(obj))
            p.collection = std::make_shared<TColumnCollection>(static_cast<QWidget *>(obj));
    }
    // The kind is set from the target that was built. The aliases that forward to FindQtProperty
    // have already returned their result.
    if (p.strings)
        p.kind = TPropertyKind::StringList;
    else if (p.collection)
        p.kind = TPropertyKind::Collection;
    return p;
}

} // namespace

// A null instance or an empty name yields Missing without looking at any property.
TPublishedProperty FindPublishedProperty(QObject *instance, const QString &name)
{
    if (!instance || name.isEmpty())
        return {};
    TPublishedProperty p = FindQtProperty(instance, name);
    if (p.kind == TPropertyKind::Missing)
        p = FindAlias(instance, name);
    return p;
}

#include "qvpublishedprops.moc"
