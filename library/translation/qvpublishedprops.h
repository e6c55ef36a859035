#pragma once
// The published properties of an object as the language files name them:
// every Qt property (static or dynamic) found by name ignoring case, and,
// for the names of the original windows that Qt spells otherwise, an alias:
//   Caption  -> text (buttons, labels, actions), title (group boxes, menus),
//               windowTitle (windows, dock widgets)
//   Hint     -> toolTip
//   Text     -> plainText (text edits), currentText (combo boxes)
//   Font     -> the font, as an object with Name (family) and Size (points)
//   Items    -> the item texts of a combo box or list widget (a string list
//               that sets the texts of the rows there are, never their number)
//   Lines    -> the lines of a text edit (a string list)
//   Panels   -> the panels of a status bar: the labels it holds, in the
//               order they were added (a collection)
//   Columns  -> the columns of a table or tree widget, each with Caption and
//               Title.Caption for its header text (a collection)
// The properties that set the number of rows or columns of a pick list, a
// table or a tree are not published: the program finds its entries by row.

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

enum class TPropertyKind {
    Missing,     // no property of that name
    Integer,
    Enumeration, // Boolean included
    Float,
    String,
    Object,      // an object with published properties of its own (may be null)
    StringList,
    Collection,
    Other        // a kind that language files cannot set
};

// A string list property: its lines replaced as a whole.
class TStringsTarget {
public:
    virtual ~TStringsTarget() = default;
    virtual void SetLines(const QStringList &lines) = 0;
};

// A collection property: items by 0-based index.
class TCollectionTarget {
public:
    virtual ~TCollectionTarget() = default;
    virtual int Count() const = 0;
    virtual QObject *Item(int index) = 0;
};

struct TPublishedProperty {
    TPropertyKind kind = TPropertyKind::Missing;
    // Integer (int), Float (double), String (QString): false when refused.
    std::function<bool(const QVariant &)> write;
    // Enumeration: sets the member of that name (ignoring case); false when none.
    std::function<bool(const QString &)> writeMember;
    QObject *object = nullptr;              // Object
    std::shared_ptr<QObject> adapter;       // keeps an adapter object alive
    std::shared_ptr<TStringsTarget> strings;
    std::shared_ptr<TCollectionTarget> collection;
};

TPublishedProperty FindPublishedProperty(QObject *instance, const QString &name);
