/*
 * Works out window geometry for the input dialog. KeepInsideScreen clamps a window's top-left
 * corner into a screen rectangle. TAnchorRules keeps one rule per control, which Record takes from
 * the control's current geometry and the parent size at that moment. Follow only reads these
 * stored rules and repositions the controls for a new parent size. Code that moves a control
 * itself must call Moved afterwards, or Follow keeps placing it from its old position.
 */
#include "tfoeingabe_layout.h"

#include <QWidget>
#include <cmath>

namespace {

// a * b / c rounded to the nearest integer.
int MulDiv(int a, int b, int c)
{
    // A zero divisor returns a unchanged, so a rule recorded at zero width or height keeps its
    // centre coordinate; otherwise MulDiv(100, 600, 400) gives 150.
    return c == 0 ? a : int(std::lround(double(a) * b / c));
}

} // namespace

QPoint KeepInsideScreen(const QRect &window, const QRect &screen)
{
    int left = window.x();
    int top = window.y();
    if (top < screen.y())
        top = screen.y();
    if (left < screen.x())
        left = screen.x();
    // The right and bottom checks come after the left and top clamps, so they win. For a screen
    // spanning 0..800 and a window at x -10 that is 900 wide, left becomes 0 and then -100.
    if (left + window.width() > screen.x() + screen.width())
        left = screen.x() + screen.width() - window.width();
    if (top + window.height() > screen.y() + screen.height())
        top = screen.y() + screen.height() - window.height();
    return {left, top};
}

void TAnchorRules::Record(QWidget *control, bool stretch, const QSize &parentSize)
{
    Rule rule;
    rule.stretch = stretch;
    // For a parent 400 wide and a control at x 10 that is 300 wide, the gap is 90.
    rule.rightGap = parentSize.width() - control->x() - control->width();
    rule.centre = QPoint(control->x() + control->width() / 2, control->y() + control->height() / 2);
    rule.parentSize = parentSize;
    m_rules.insert(control, rule);
}

void TAnchorRules::Moved(QWidget *control, const QSize &parentSize)
{
    // An unknown control gets a default Rule, whose stretch is false, so it becomes a free
    // control.
    Record(control, m_rules.value(control).stretch, parentSize);
}

void TAnchorRules::Follow(const QSize &parentSize) const
{
    for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it) {
        QWidget *control = it.key();
        const Rule &rule = it.value();
        if (rule.stretch) {
            // With a gap of 90 and x at 10, a parent 600 wide gives a width of 500; the width
            // never drops below 0.
            control->resize(qMax(0, parentSize.width() - rule.rightGap - control->x()), control->height());
        } else {
            // The recorded centre is scaled by new size over recorded size: a centre at (200, 50)
            // recorded at 400x100 moves to (400, 50) at 800x100, and half the control's size is
            // then subtracted.
            control->move(
                MulDiv(rule.centre.x(), parentSize.width(), rule.parentSize.width()) - control->width() / 2,
                MulDiv(rule.centre.y(), parentSize.height(), rule.parentSize.height()) - control->height() / 2);
        }
    }
}
