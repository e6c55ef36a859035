#pragma once
// The on-screen keyboard: draws the keys of a layout file (keyboardlayout.h
// describes the format) scaled to its size and types into one linked control.
// Touching a key beeps, shows it in the highlight colour while it is held and
// reports it with its kind through keyPressed; a character key also types its
// character into the linked control. Shift and alt gr switch the level for
// the next character key.

#include "keyboardlayout.h"

#include <QColor>
#include <QFrame>
#include <QPointer>

class TKeyboard : public QFrame {
    Q_OBJECT
public:
    explicit TKeyboard(QWidget *parent = nullptr);

    // Throws EKeyboardLayoutError naming the file; the current layout stays then.
    void LoadLayout(const QString &fileName);
    const TKeyboardLayout &Layout() const { return m_layout; }

    void SetLinkedControl(QWidget *control) { m_linked = control; }
    QWidget *LinkedControl() const { return m_linked; }

    int Level() const { return m_level; }

    // Index of the first key that carries the caption at the level (row by
    // row, left to right), or -1.
    int FindKey(const QString &caption, int level) const;
    const TKeyDef &Key(int index) const;
    int KeyCount() const;
    // Where a key is drawn, in the widget's coordinates.
    QRect KeyRect(int index) const;
    // Acts as if the key were touched.
    void ClickKey(int index);

    bool BeepOnKeyPressed = true;
    QColor HighlightColor = Qt::red;

signals:
    // kind as TKeyKind, value the typed text (empty for other kinds), level before the key.
    void keyPressed(int kind, const QString &keyValue, int keyLevel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int KeyAt(const QPoint &pos) const;
    void TypeText(const QString &text);

    TKeyboardLayout m_layout;
    QPointer<QWidget> m_linked;
    int m_level = LevelNormal;
    int m_held = -1;
};
