/*
 * Shows an ini tree as one column of rich-text rows and edits key values in place. TParamDelegate
 * paints each node either as a section band or as the key, a colon and the value. It opens an
 * editor chosen by the node's class: none for sections and TOGGLE keys, a combo box for List, and
 * a spin box for a SPIN key whose value is an integer. Any other key gets a line edit, with a
 * folder button for DIR. Every edit passes through ParamEditStart and ParamEditDone, which call
 * the view's hooks and then write the value back into the node text.
 */
#include "tparamtreeview.h"

#include "numberedit.h"
#include "znlib_paramnodes.h"
#include "znlib_paramtree.h"
#include "znlib_str.h"
#include "znlib_textfile.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <limits>

namespace {

// Every row is ItemHeight plus LineSpacing tall, whatever the height of its text.
constexpr int ItemHeight = 18;
constexpr int LineSpacing = 4;
// The value an in-place editor was opened with, kept on the editor.
constexpr char StartValue[] = "paramStartValue";

QString ParamClassOf(const QString &text)
{
    return NodeClass(text);
}

// Qt rich text of a node: the section band's name, or the key with its value as a link.
QString KeyHtml(const QString &text)
{
    // The key is escaped before it goes into HTML. The two non-breaking spaces keep the gap before
    // the colon from collapsing.
    return NodeEscape(NodeKey(text)) + QStringLiteral("&nbsp;&nbsp;: ");
}

QString ValueHtml(const QString &text)
{
    const QString value = NodeValue(text);
    // An empty value shows EmptyParam, so the value part still has visible text.
    return QStringLiteral("<a href=\"p\">") + NodeEscape(value.isEmpty() ? EmptyParam : value)
           + QStringLiteral("</a>");
}

void SetupDocument(QTextDocument &doc, const QFont &font, const QString &html)
{
    // Painting, size hints and the editor offset all prepare their documents here, so the widths
    // they measure agree.
    doc.setDefaultFont(font);
    doc.setDocumentMargin(1);
    doc.setHtml(html);
}

int KeyPartWidth(const QFont &font, const QString &text)
{
    QTextDocument doc;
    SetupDocument(doc, font, KeyHtml(text));
    // The width is rounded up, so the editor starts at or after the end of the painted key text.
    return qCeil(doc.idealWidth());
}

class TParamDelegate : public QStyledItemDelegate {
public:
    explicit TParamDelegate(TParamTreeview *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    TParamTreeview *m_view;
};

void TParamDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data().toString();
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    QRect r = option.rect;
    QString html;
    if (IsSectionNodeText(text)) {
        // A section row gets a band from cyan to blue across the whole row, with its name in bold.
        QLinearGradient band(r.topLeft(), r.topRight());
        band.setColorAt(0, Qt::cyan);
        band.setColorAt(1, Qt::blue);
        painter->fillRect(r, band);
        static const QRegularExpression picture(QStringLiteral("idx:(\\d+)"));
        // idx:n in the section text picks picture n of Images. Without a match the captured text
        // is empty and gives 0, which draws no picture.
        const int image = picture.match(text).captured(1).toInt();
        if (image > 0 && image < m_view->Images.size()) {
            m_view->Images[image].paint(painter, QRect(r.left() + 1, r.top() + 1, 16, 16));
            // The text moves right past the 16-pixel picture and its margins.
            r.setLeft(r.left() + 19);
        }
        html = QStringLiteral("<b>") + NodeEscape(SectionNodeName(text)) + QStringLiteral("</b>");
    } else {
        html = KeyHtml(text) + ValueHtml(text);
    }
    QTextDocument doc;
    SetupDocument(doc, option.font, html);
    // The selection colour covers only the width of the text, not the whole row.
    if (selected)
        painter->fillRect(QRect(r.topLeft(), QSize(qCeil(doc.idealWidth()), r.height())), m_view->SelectionColor);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = option.palette;
    context.palette.setColor(QPalette::Text, selected ? m_view->SelectionFontColor : QColor(Qt::black));
    // The document is drawn from the row's top left and clipped to the row, so long text cannot
    // spill into the rows around it.
    painter->translate(r.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), r.size()));
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize TParamDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data().toString();
    QTextDocument doc;
    SetupDocument(doc, option.font, IsSectionNodeText(text) ? SectionNodeName(text) : KeyHtml(text) + ValueHtml(text));
    // The width adds 20 pixels to the measured text; the height is the fixed row height, 22.
    return {qCeil(doc.idealWidth()) + 20, ItemHeight + LineSpacing};
}

QWidget *TParamDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QString text = index.data().toString();
    const QString paramClass = ParamClassOf(text);
    // Sections and TOGGLE keys get no editor. A TOGGLE key changes on a click in editorEvent
    // instead.
    if (IsSectionNodeText(text) || paramClass == QLatin1String("TOGGLE"))
        return nullptr;
    if (paramClass.compare(QLatin1String("List"), Qt::CaseInsensitive) == 0) {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("ListEditor"));
        // The choices are the node's properties, split at '|'.
        combo->addItems(NodeProps(text).split(u'|'));
        // A choice ends the edit, as picking from a drop-down list does.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // createEditor is const but emitting the signals is not, so const_cast is needed.
            // Committing before closing lets setModelData see the new choice.
            emit const_cast<TParamDelegate *>(this)->commitData(combo);
            emit const_cast<TParamDelegate *>(this)->closeEditor(combo);
        });
        return combo;
    }
    bool whole = false;
    // A SPIN value that is not a whole number, such as 1.5 or an empty value, falls through to a
    // line edit, so its text is not lost.
    NodeValue(text).toInt(&whole);
    if (paramClass == QLatin1String("SPIN") && whole) {
        auto *spin = new TWholeNumberEdit(parent);
        spin->setObjectName(QStringLiteral("SpinEditor"));
        // The full int range puts no limit on the spin box, so any integer value is shown as it
        // is.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return spin;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("TextEditor"));
    if (paramClass == QLatin1String("DIR")) {
        edit->setObjectName(QStringLiteral("DirEditor"));
        QAction *choose = edit->addAction(edit->style()->standardIcon(QStyle::SP_DirOpenIcon),
                                          QLineEdit::TrailingPosition);
        choose->setObjectName(QStringLiteral("FolderBtn"));
        connect(choose, &QAction::triggered, edit, [edit] {
            // The folder dialog opens at the typed folder. A cancelled dialog returns an empty
            // string and leaves the text unchanged.
            const QString folder = QFileDialog::getExistingDirectory(edit, QString(), FsPath(edit->text()));
            if (!folder.isEmpty())
                edit->setText(folder);
        });
    }
    return edit;
}

void TParamDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The start value has already passed through the OnParamEditStart hook. It is kept on the
    // editor so setModelData can compare against it.
    const QString value = m_view->ParamEditStart(m_view->ItemOf(index));
    editor->setProperty(StartValue, value);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
        spin->setValue(value.toInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(value);
}

void TParamDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const QString start = editor->property(StartValue).toString();
    QString value;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // No choice made: a value that is in neither list stays as it is.
        if (combo->currentIndex() < 0)
            return;
        value = combo->currentText();
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        // A close that leaves the field open (OK takes no focus) reads the
        // typed text as Enter would: a number beyond a limit goes to it.
        spin->interpretText();
        // A number the user left as it was keeps its text ("007" stays "007").
        value = spin->value() == start.toInt() ? start : QString::number(spin->value());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        value = edit->text();
    }
    // No model data is set directly. ParamEditDone writes the value into the node text, and the
    // item passes that change on to the model.
    m_view->ParamEditDone(m_view->ItemOf(index), value);
}

void TParamDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QRect r = option.rect;
    // The editor covers only the value part, starting where the painted key and colon end.
    r.setLeft(r.left() + KeyPartWidth(option.font, index.data().toString()));
    editor->setGeometry(r);
}

bool TParamDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    // The toggle reacts to the release of the left button, and only when the release is over the
    // value part.
    if (event->type() == QEvent::MouseButtonRelease) {
        QTreeWidgetItem *node = m_view->ItemOf(index);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (node && mouse->button() == Qt::LeftButton && ParamClassOf(node->text(0)) == QLatin1String("TOGGLE")
            && m_view->ParamRect(node).contains(mouse->position().toPoint())) {
            m_view->ToggleParam(node);
            // Returning true consumes the release, so the default handling does not see it.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace

TParamTreeview::TParamTreeview(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ParamTreeview1"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a click on an already selected row, on a double-click or on the edit key,
    // never on the first click.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setFocusPolicy(Qt::ClickFocus);
    // The delegate has the view as its parent, which owns it.
    setItemDelegate(new TParamDelegate(this));
    QFont treeFont(QStringLiteral("Lucida Sans Unicode"));
    treeFont.setPixelSize(13);
    setFont(treeFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
    setPalette(pal);
    // The colours of the original form, stored with red in the low byte.
    SelectionColor = QColor(0xff, 0xff, 0xca);
    SelectionFontColor = QColor(0x00, 0x40, 0x80);
    // The single column takes the width of its widest row instead of stretching to the width of
    // the view.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

QRect TParamTreeview::ParamRect(QTreeWidgetItem *node) const
{
    QRect r = visualItemRect(node);
    // A null node or a section has no value part and gives an empty rectangle.
    if (!node || IsSectionNodeText(node->text(0)))
        return QRect();
    // The value part starts after the key text measured with the view's font, just as in
    // updateEditorGeometry.
    r.setLeft(r.left() + KeyPartWidth(font(), node->text(0)));
    return r;
}

QWidget *TParamTreeview::OpenEditor() const
{
    // indexWidget also returns an open in-place editor for its index, so this finds the editor of
    // the current row. Without a valid current index the result is null.
    return currentIndex().isValid() ? indexWidget(currentIndex()) : nullptr;
}

void TParamTreeview::CommitOpenEditor()
{
    if (QWidget *editor = OpenEditor()) {
        // commitData runs setModelData, so the value goes through ParamEditDone before the editor
        // closes. NoHint moves the editing to no other row.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QString TParamTreeview::ParamEditStart(QTreeWidgetItem *node)
{
    // href and value are taken from the node text and handed to the hook by reference, so the hook
    // may change the value the editor shows.
    QString href = NodeHref(node->text(0));
    QString value = NodeValue(node->text(0));
    if (OnParamEditStart)
        OnParamEditStart(node, href, value);
    return value;
}

void TParamTreeview::ParamEditDone(QTreeWidgetItem *node, QString value)
{
    // A null node is ignored.
    if (!node)
        return;
    QString href = NodeHref(node->text(0));
    if (OnParamEditDone)
        OnParamEditDone(node, href, value);
    // The hook runs first, so the node text gets the value after any change the hook made.
    node->setText(0, ReplaceNodeValue(node->text(0), value));
}

void TParamTreeview::ToggleParam(QTreeWidgetItem *node)
{
    // The properties hold the two texts separated by '|'. With fewer than two texts the key stays
    // as it is.
    const QStringList texts = NodeProps(node->text(0)).split(u'|');
    if (texts.size() < 2)
        return;
    // A value that IsTrueText accepts becomes the first text; any other value becomes the second.
    // The new value then takes the same path as a finished edit, hook included.
    ParamEditDone(node, IsTrueText(NodeValue(node->text(0))) ? texts[0] : texts[1]);
}
