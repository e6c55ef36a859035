#pragma once
// The parameter tree of the settings editor: each node's text is mark-up
// (znlib_paramnodes.h) drawn as rich text; the value of a value node is a
// parameter edited in place by its class: a folder field (DIR), a choice list
// (List), a whole-number spin (SPIN), a click that toggles between the two
// texts of its props (TOGGLE) or a text field (EDIT, Edit).

#include <QColor>
#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <functional>

class TParamTreeview : public QTreeWidget {
    Q_OBJECT
public:
    explicit TParamTreeview(QWidget *parent = nullptr);

    // The pictures that section mark-up names by "idx:N".
    QList<QIcon> Images;
    QColor SelectionColor;
    QColor SelectionFontColor;

    // Called with the node, its href and the value (by reference) when an
    // edit starts and when it is done, before the tree takes the value.
    std::function<void(QTreeWidgetItem *, QString &, QString &)> OnParamEditStart;
    std::function<void(QTreeWidgetItem *, QString &, QString &)> OnParamEditDone;

    QTreeWidgetItem *ItemOf(const QModelIndex &index) const { return itemFromIndex(index); }
    // Where the node's parameter (its value) is drawn, in viewport coordinates.
    QRect ParamRect(QTreeWidgetItem *node) const;
    // The in-place editor that is open, or none.
    QWidget *OpenEditor() const;
    // Hands an open editor's value to the tree and closes it.
    void CommitOpenEditor();

    // The value that the user set for the node's parameter: the edit-done
    // handler runs, then the node shows the value.
    void ParamEditDone(QTreeWidgetItem *node, QString value);
    QString ParamEditStart(QTreeWidgetItem *node);
    // Switches a TOGGLE parameter between the texts of its props.
    void ToggleParam(QTreeWidgetItem *node);
};
