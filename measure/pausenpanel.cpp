/*
 * Builds the pause notice: a framed box with a red caption bar above a word-wrapped text label.
 * The Caption and Text properties read and write the labels' HTML directly. The panel starts
 * hidden, with its default German texts already set.
 */
#include "pausenpanel.h"

#include <QLabel>
#include <QVBoxLayout>

TPausenpanel::TPausenpanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Pausenpanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The box fills its own background, so whatever lies beneath it does not show through.
    setMinimumSize(420, 150);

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
    // whatever the rich-text engine makes of the size attribute.
    QFont large = TextLabel->font();
    large.setPointSize(18);
    TextLabel->setFont(large);

    auto *layout = new QVBoxLayout(this);
    // One-pixel margins keep the Box frame visible around the two labels.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(CaptionLabel);
    // Stretch 1 gives the text every pixel of height that the caption bar does not need.
    layout->addWidget(TextLabel, 1);

    SetCaption(QStringLiteral("<P align=\"center\">Unterbrechung</P>"));
    SetText(QStringLiteral(
        "<P align=\"center\"><FONT size=\"18\"></P>Messreihe durch betätigen der [Pause]-Taste fortsetzen</FONT>"));
    // The panel stays hidden until it is shown; the texts set above are in place by then.
    hide();
}

QString TPausenpanel::Caption() const
{
    return CaptionLabel->text();
}

void TPausenpanel::SetCaption(const QString &caption)
{
    CaptionLabel->setText(caption);
}

QString TPausenpanel::Text() const
{
    return TextLabel->text();
}

void TPausenpanel::SetText(const QString &text)
{
    TextLabel->setText(text);
}
