#pragma once
// Building the settings editor's tree from ini lines, reading it back into
// lines, and the updates of a node (class, dependent values). Each node's
// text (column 0) is its mark-up (znlib_paramnodes.h).

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class QTreeWidget;

// The tree's text for an empty parameter.
extern const QString EmptyParam;

// A node of the tree; nodes sort alphabetically by their text, ignoring case.
class TParamNode : public QTreeWidgetItem {
public:
    explicit TParamNode(const QString &text);
    bool operator<(const QTreeWidgetItem &other) const override;
};

// Compares node texts as the tree sorts them.
bool ParamNodeLess(const QString &a, const QString &b);

// The node text of one ini line of a section, or an empty text when the
// line is dropped (no "=" at the second position or later).
QString ParamNodeForLine(const QString &section, const QString &line);

// Replaces all nodes by those of the lines, sorted at every level.
void FillParamTree(QTreeWidget *tree, const QStringList &iniLines);
// The lines of the tree: "[name]" per section node, "key=value" per value node.
QStringList ReadParamTree(const QTreeWidget *tree);
void SortParamTree(QTreeWidget *tree);

// The section name that a value node belongs to (its parent's), empty for a root node.
QString NodeSectionName(const QTreeWidgetItem *node);

void SetNodeClass(const QString &href, const QString &editorClass, QTreeWidgetItem *node);
// Sets the value that choosing chosenText for listKey gives the node of key.
// A key without a catalogue of its own becomes a plain-text parameter showing
// the value; one with its own catalogue stays a choice list of that catalogue
// showing the value's display text, so that the stored value is written back.
void SetDependentValue(const QString &section, const QString &listKey, const QString &chosenText,
                       const QString &key, QTreeWidgetItem *node);
// After chosenText was chosen for the list node: every sibling that has an
// entry in the list key's catalogue takes its dependent value.
void SetDependentValues(QTreeWidgetItem *listNode, const QString &chosenText);
