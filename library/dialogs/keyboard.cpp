/*
 * Draws an on-screen keyboard from a loaded layout of key rows and turns clicks into typing in the
 * linked control. A left press marks the key under the mouse, and a release over the same key
 * clicks it: a character key sends its text for the current level and falls back to the normal
 * level, while Shift and AltGr toggle their levels. Keys are numbered across the rows in order,
 * and every lookup walks the rows to turn such a number into a key or a rectangle.
 */
#include "keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int KeyGap = 2;

double RowUnits(const QList<TKeyDef> &row)
{
    double units = 0.0;
    for (const TKeyDef &key : row)
        units += key.width;
    return units;
}

} // namespace

TKeyboard::TKeyboard(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Kb"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    resize(621, 228);
}

void TKeyboard::LoadLayout(const QString &fileName)
{
    // A new layout clears the level and the held key, whose number would point into the old rows.
    m_layout = LoadKeyboardLayout(fileName);
    m_level = LevelNormal;
    m_held = -1;
    update();
}

int TKeyboard::KeyCount() const
{
    int count = 0;
    for (const auto &row : m_layout.rows)
        count += int(row.size());
    return count;
}

const TKeyDef &TKeyboard::Key(int index) const
{
    // An index past the last key gets a default key.
    for (const auto &row : m_layout.rows) {
        if (index < row.size())
            return row[index];
        index -= int(row.size());
    }
    static const TKeyDef none;
    return none;
}

int TKeyboard::FindKey(const QString &caption, int level) const
{
    // An empty caption never matches, not even a key that has no caption.
    for (int i = 0; i < KeyCount(); ++i)
        if (!caption.isEmpty() && Key(i).Caption(level) == caption)
            return i;
    return -1;
}

QRect TKeyboard::KeyRect(int index) const
{
    const QRect area = contentsRect().adjusted(KeyGap, KeyGap, -KeyGap, -KeyGap);
    double widest = 0.0;
    for (const auto &row : m_layout.rows)
        widest = qMax(widest, RowUnits(row));
    if (m_layout.rows.isEmpty() || widest <= 0.0)
        return QRect();
    // The widest row fills the width and narrower rows end short of the right edge. With an area
    // width of 600 and 15 units, a unit is 40 px, so a 1.5-unit key after two units starts 80 px
    // in and is 60 px wide, or 58 after the gap.
    const double unit = area.width() / widest;
    const double rowHeight = double(area.height()) / m_layout.rows.size();
    int first = 0;
    for (int r = 0; r < m_layout.rows.size(); ++r) {
        const auto &row = m_layout.rows[r];
        if (index < first + row.size()) {
            double left = 0.0;
            for (int i = first; i < index; ++i)
                left += row[i - first].width;
            const double top = r * rowHeight;
            const QRectF key(area.left() + left * unit, area.top() + top, row[index - first].width * unit, rowHeight);
            return key.toRect().adjusted(0, 0, -KeyGap, -KeyGap);
        }
        first += int(row.size());
    }
    return QRect();
}

int TKeyboard::KeyAt(const QPoint &pos) const
{
    // The gaps belong to no key, so a press there gives -1.
    for (int i = 0; i < KeyCount(); ++i)
        if (KeyRect(i).contains(pos))
            return i;
    return -1;
}

void TKeyboard::ClickKey(int index)
{
    if (index < 0 || index >= KeyCount())
        return;
    if (BeepOnKeyPressed)
        QApplication::beep();
    const TKeyDef &key = Key(index);
    // The level before the click is kept, so the signal reports the level a character was typed at
    // even though the level goes back to normal.
    const int level = m_level;
    QString value;
    switch (key.kind) {
    case KindChar:
        value = key.chars[level];
        TypeText(value);
        m_level = LevelNormal;
        break;
    case KindShift:
        // Pressing Shift again goes back to normal, and pressing it while AltGr is active switches
        // straight to Shift.
        m_level = m_level == LevelShift ? LevelNormal : LevelShift;
        break;
    case KindAltGr:
        m_level = m_level == LevelAltGr ? LevelNormal : LevelAltGr;
        break;
    default:
        break;
    }
    update();
    emit keyPressed(key.kind, value, level);
}

void TKeyboard::TypeText(const QString &text)
{
    if (text.isEmpty() || !m_linked)
        return;
    // As typed on a keyboard, so that the control's own checks and signals apply.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(m_linked, &press);
    if (m_linked)
        QCoreApplication::sendEvent(m_linked, &release);
}

void TKeyboard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_held = KeyAt(event->position().toPoint());
    update();
}

void TKeyboard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int held = m_held;
    m_held = -1;
    update();
    // A release away from the pressed key cancels the click; the highlight is cleared first in
    // either case.
    if (held >= 0 && held == KeyAt(event->position().toPoint()))
        ClickKey(held);
}

void TKeyboard::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(contentsRect(), QColor(0xd4, 0xd0, 0xc8));
    QFont font = p.font();
    font.setBold(true);
    for (int i = 0; i < KeyCount(); ++i) {
        const QRect r = KeyRect(i);
        if (r.isEmpty())
            continue;
        const TKeyDef &key = Key(i);
        const bool lit = i == m_held || (key.kind == KindShift && m_level == LevelShift)
                         || (key.kind == KindAltGr && m_level == LevelAltGr);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.setBrush(lit ? HighlightColor : QColor(Qt::white));
        p.drawRoundedRect(r, 3, 3);
        // Captions take two fifths of the key height, at least 8 px: a 50 px key gets 20 px.
        font.setPixelSize(qMax(8, r.height() * 2 / 5));
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, key.Caption(m_level));
    }
}
