/*
 * Turns ini lines into the settings editor's tree and reads the tree back into lines. It also
 * rewrites sibling nodes when a choice list's selection gives them values. FillParamTree makes a
 * top-level node per section and a child per key=value line, whose class ParamNodeForLine picks.
 * ReadParamTree walks the tree depth-first and turns catalogue display texts back into stored
 * values. The dependent-value functions find catalogues by section and key names taken from the
 * node texts.
 */
#include "znlib_paramtree.h"

#include "znlib_paramcatalogue.h"
#include "znlib_paramnodes.h"
#include "znlib_str.h"

#include <QTreeWidget>

// Shown in place of an empty value so the node has something to click. ReadNode turns it back into
// an empty value.
const QString EmptyParam = QStringLiteral("?");

TParamNode::TParamNode(const QString &text)
    : QTreeWidgetItem(QStringList{text})
{
}

bool TParamNode::operator<(const QTreeWidgetItem &other) const
{
    return ParamNodeLess(text(0), other.text(0));
}

bool ParamNodeLess(const QString &a, const QString &b)
{
    // Example: "abc" against "ABC" compares equal ignoring case. Then "abc" > "ABC" holds, because
    // lower-case letters have higher codes, so "abc" sorts first.
    const int order = a.compare(b, Qt::CaseInsensitive);
    if (order != 0)
        return order < 0;
    // Texts that differ only in case: the lower-case one first, as the word order of the system does.
    return a > b;
}

QString ParamNodeForLine(const QString &section, const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    // Covers both a line without "=" (index -1) and one starting with "=" (empty key).
    if (eq < 1)
        return QString();
    const QString key = line.left(eq);
    // Only the value is trimmed; the key keeps any spaces it has.
    QString value = TrimControl(line.mid(eq + 1));
    if (value.isEmpty())
        value = EmptyParam;
    // The order of checks decides the class: folder lines win over a catalogue, a catalogue over
    // spin and toggle. An empty value has become "?", so "Port=" ends as an Edit node, "Count=12"
    // as Spin and "Active=yes" as Toggle.
    if (IsFolderLine(line))
        return ValueNodeText(key, TParamClass::Dir, value);
    const QString catalogue = KeyCatalogueName(section, key);
    if (CatalogueExists(catalogue))
        return ValueNodeText(key, TParamClass::List, CatalogueText(catalogue, value), CatalogueChoices(catalogue));
    if (IsSpinValue(value))
        return ValueNodeText(key, TParamClass::Spin, value);
    if (IsToggleValue(value))
        return ValueNodeText(key, TParamClass::Toggle, value);
    return ValueNodeText(key, TParamClass::Edit, value);
}

void FillParamTree(QTreeWidget *tree, const QStringList &iniLines)
{
    tree->clear();
    QString sectionName;
    QTreeWidgetItem *sectionNode = nullptr;
    for (const QString &raw : iniLines) {
        const QString line = TrimControl(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            // First and last character go, whatever they are.
            sectionName = line.size() > 2 ? line.mid(1, line.size() - 2) : QString();
            sectionNode = new TParamNode(SectionNodeText(sectionName));
            tree->addTopLevelItem(sectionNode);
            continue;
        }
        const QString text = ParamNodeForLine(sectionName, line);
        if (text.isEmpty())
            continue;
        auto *node = new TParamNode(text);
        // Only value nodes are made editable; section nodes keep their default flags.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        // Value lines before the first section line become top-level nodes.
        if (sectionNode)
            sectionNode->addChild(node);
        else
            tree->addTopLevelItem(node);
    }
    // Sorting once at the end uses TParamNode::operator< at every level.
    SortParamTree(tree);
}

namespace {

void ReadNode(const QTreeWidgetItem *node, QString &sectionName, QStringList &lines)
{
    const QString text = ReplaceAllText(node->text(0), QStringLiteral("&quot;"), QStringLiteral("\""));
    // sectionName is passed by reference, so a section node sets the name used by its own children
    // and by later top-level value nodes.
    if (IsSectionNodeText(text)) {
        sectionName = SectionNodeName(text);
        lines.append(u'[' + sectionName + u']');
    } else if (const QString key = NodeKey(text); !key.isEmpty()) {
        QString value = NodeValue(text);
        if (value == EmptyParam)
            value.clear();
        // The node's class is checked in its text, so only list nodes have display texts mapped
        // back to stored values.
        if (text.contains(QStringLiteral("class=\"List\""))) {
            const QString catalogue = KeyCatalogueName(sectionName, key);
            if (CatalogueExists(catalogue))
                value = CatalogueValue(catalogue, value);
        }
        lines.append(key + u'=' + value);
    }
    // Children follow their parent, so each "[name]" line precedes its keys and the order of lines
    // is the tree's sorted order.
    for (int i = 0; i < node->childCount(); ++i)
        ReadNode(node->child(i), sectionName, lines);
}

} // namespace

QStringList ReadParamTree(const QTreeWidget *tree)
{
    QStringList lines;
    QString sectionName;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        ReadNode(tree->topLevelItem(i), sectionName, lines);
    return lines;
}

void SortParamTree(QTreeWidget *tree)
{
    tree->sortItems(0, Qt::AscendingOrder);
}

QString NodeSectionName(const QTreeWidgetItem *node)
{
    // A null node or a top-level node gives an empty name.
    const QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    return parent ? SectionNodeName(parent->text(0)) : QString();
}

void SetNodeClass(const QString &href, const QString &editorClass, QTreeWidgetItem *node)
{
    node->setText(0, SetNodeClassText(href, editorClass, node->text(0)));
}

void SetDependentValue(const QString &section, const QString &listKey, const QString &chosenText,
                       const QString &key, QTreeWidgetItem *node)
{
    // The value comes from the list key's catalogue; the node's own catalogue only decides how it
    // is shown.
    const QString value = DependentValue(KeyCatalogueName(section, listKey), chosenText, key);
    const QString own = KeyCatalogueName(section, key);
    if (CatalogueExists(own)) {
        node->setText(0, ValueNodeText(key, TParamClass::List, CatalogueText(own, value), CatalogueChoices(own)));
        return;
    }
    // SetNodeClassText drops any props, so a former list node loses its choices before the plain
    // value is put in.
    SetNodeClass(QStringLiteral("Edit"), QStringLiteral("Edit"), node);
    node->setText(0, ReplaceNodeValue(node->text(0), value));
}

void SetDependentValues(QTreeWidgetItem *listNode, const QString &chosenText)
{
    QTreeWidgetItem *parent = listNode->parent();
    // A top-level list node has no section, so there are no siblings to update.
    if (!parent)
        return;
    const QString section = SectionNodeName(parent->text(0));
    const QString listKey = NodeKey(listNode->text(0));
    const QString listCatalogue = KeyCatalogueName(section, listKey);
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *sibling = parent->child(i);
        if (sibling == listNode)
            continue;
        const QString key = NodeKey(sibling->text(0));
        // Siblings without an entry in the list key's catalogue keep their values.
        if (!DependentEntry(listCatalogue, key).isEmpty())
            SetDependentValue(section, listKey, chosenText, key, sibling);
    }
}
