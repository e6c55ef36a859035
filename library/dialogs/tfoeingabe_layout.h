#pragma once
// Window geometry rules of the input dialog: how its controls follow the
// client area, and how the window is kept inside the screen.

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Top-left corner of a window after moving it into the screen the way the
// dialog does, pixel by pixel: down while its top is above the screen, right
// while its left is, then left while its right edge is beyond the screen and
// up while its bottom edge is. A window larger than the screen ends with its
// right or bottom edge on the screen's edge.
QPoint KeepInsideScreen(const QRect &window, const QRect &screen);

// Anchors of the controls of one client area: a stretching control keeps its
// left edge and its distance to the right edge; a free control keeps its
// centre at the same fraction of the width and height. A rule is taken when
// code places a control, and following it never changes the rule, so repeated
// resizing does not drift.
class TAnchorRules {
public:
    void Record(QWidget *control, bool stretch, const QSize &parentSize);
    // Re-records a control that code has moved, keeping its kind of anchor.
    void Moved(QWidget *control, const QSize &parentSize);
    void Follow(const QSize &parentSize) const;

private:
    struct Rule {
        bool stretch = false;
        int rightGap = 0;
        QPoint centre;
        QSize parentSize;
    };
    QHash<QWidget *, Rule> m_rules;
};
