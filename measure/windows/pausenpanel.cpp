/*
 * Builds the pause notice from a red caption label above a wrapping text label, both rich text, in
 * a box frame with a one-pixel margin. Each text setter calls Place(), which picks the text's font
 * size and the panel's geometry from the parent's current size. The panel starts hidden; showing
 * it is the caller's matter.
 */
#include "pausenpanel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

TPausenpanel::TPausenpanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Pausenpanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);

    CaptionLabel = new QLabel(this);
    CaptionLabel->setObjectName(QStringLiteral("PausenpanelCaption"));
    CaptionLabel->setTextFormat(Qt::RichText);
    CaptionLabel->setAlignment(Qt::AlignCenter);
    CaptionLabel->setAutoFillBackground(true);
    CaptionLabel->setStyleSheet(QStringLiteral("background-color: red; color: white; font-weight: bold; padding: 3px;"));

    TextLabel = new QLabel(this);
    TextLabel->setObjectName(QStringLiteral("PausenpanelText"));
    TextLabel->setTextFormat(Qt::RichText);
    TextLabel->setAlignment(Qt::AlignCenter);
    TextLabel->setWordWrap(true);
    TextLabel->setMargin(8);
    // The HTML asks for size 18; the label's own font keeps the text large
    // whatever the rich-text engine makes of the size attribute. Place()
    // makes it smaller where the parent leaves too little room.
    QFont large = TextLabel->font();
    large.setPointSize(LargePoints);
    TextLabel->setFont(large);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(CaptionLabel);
    layout->addWidget(TextLabel, 1);

    // These German texts hold until the properties are set again; each setter already places the
    // panel when a parent exists.
    SetCaption(QStringLiteral("<P align=\"center\">Unterbrechung</P>"));
    SetText(QStringLiteral(
        "<P align=\"center\"><FONT size=\"18\"></P>Messreihe durch betätigen der [Pause]-Taste fortsetzen</FONT>"));
    hide();
}

QString TPausenpanel::Caption() const
{
    return CaptionLabel->text();
}

void TPausenpanel::SetCaption(const QString &caption)
{
    CaptionLabel->setText(caption);
    Place();
}

QString TPausenpanel::Text() const
{
    return TextLabel->text();
}

void TPausenpanel::SetText(const QString &text)
{
    TextLabel->setText(text);
    Place();
}

bool TPausenpanel::FitsInto(const QSize &room) const
{
    // The layout's narrowest width, set by the longest word, must fit the room, and so must the
    // wrapped height at the room's width.
    return minimumSizeHint().width() <= room.width() && heightForWidth(room.width()) <= room.height();
}

void TPausenpanel::Place()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QSize room = parent->size();
    const int width = std::min(room.width(), PreferredWidth);
    QFont font = TextLabel->font();
    // Tries 18 points down to 6; when no size fits, the loop ends with 6 points set.
    for (int points = LargePoints; points >= SmallestPoints; --points) {
        font.setPointSize(points);
        TextLabel->setFont(font);
        if (FitsInto(QSize(width, room.height())))
            break;
    }
    // The height is capped at the parent's. A parent of 400 x 300 gives width min(400, 520) = 400
    // and x offset (400 - 400) / 2 = 0.
    const QSize size(width, std::min(heightForWidth(width), room.height()));
    setGeometry(QRect(QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size));
    // Puts the panel above its sibling widgets, so none of them covers the notice.
    raise();
}
