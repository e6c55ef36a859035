/*
 * Colour list and combo box for colour values held as ints. A value either has red, green and blue
 * in its three low bytes, or has every bit of its high byte set and a system colour index in its
 * low byte; SystemColorToQColor turns both into a QColor, a system colour through the application
 * palette where a role stands for it and a fixed fallback otherwise. The box lists the named
 * colours, then the system colours, each with a swatch, and adds any unlisted value when it is
 * selected.
 */
#include "colorbox.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

// All eight bits of the high byte; a value counts as a system colour only when every one of them
// is set.
constexpr int SystemFlag = int(0xFF000000u);

// A system colour: its index, its name, the palette role that stands for it
// here (NoRole: the system's usual colour below).
struct TSystemColor {
    int Index;
    const char *Name;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
    QRgb Fallback;
};

// Entries are found by Index, not by position in the array.
const TSystemColor SystemColors[] = {
    {0, "ScrollBar", QPalette::Active, QPalette::Mid, 0xC8C8C8},
    {1, "Background", QPalette::Active, QPalette::NoRole, 0x000000},
    {2, "ActiveCaption", QPalette::Active, QPalette::NoRole, 0x99B4D1},
    {3, "InactiveCaption", QPalette::Active, QPalette::NoRole, 0xBFCDDB},
    {4, "Menu", QPalette::Active, QPalette::Window, 0xF0F0F0},
    {5, "Window", QPalette::Active, QPalette::Base, 0xFFFFFF},
    {6, "WindowFrame", QPalette::Active, QPalette::NoRole, 0x646464},
    {7, "MenuText", QPalette::Active, QPalette::WindowText, 0x000000},
    {8, "WindowText", QPalette::Active, QPalette::Text, 0x000000},
    {9, "CaptionText", QPalette::Active, QPalette::NoRole, 0x000000},
    {10, "ActiveBorder", QPalette::Active, QPalette::NoRole, 0xB4B4B4},
    {11, "InactiveBorder", QPalette::Active, QPalette::NoRole, 0xF4F7FC},
    {12, "AppWorkSpace", QPalette::Active, QPalette::Dark, 0xABABAB},
    {13, "Highlight", QPalette::Active, QPalette::Highlight, 0x3399FF},
    {14, "HighlightText", QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},
    {15, "BtnFace", QPalette::Active, QPalette::Button, 0xF0F0F0},
    {16, "BtnShadow", QPalette::Active, QPalette::Dark, 0xA0A0A0},
    {17, "GrayText", QPalette::Disabled, QPalette::Text, 0x6D6D6D},
    {18, "BtnText", QPalette::Active, QPalette::ButtonText, 0x000000},
    {19, "InactiveCaptionText", QPalette::Active, QPalette::NoRole, 0x434E54},
    {20, "BtnHighlight", QPalette::Active, QPalette::Light, 0xFFFFFF},
    {21, "3DDkShadow", QPalette::Active, QPalette::Shadow, 0x696969},
    {22, "3DLight", QPalette::Active, QPalette::Midlight, 0xE3E3E3},
    {23, "InfoText", QPalette::Active, QPalette::ToolTipText, 0x000000},
    {24, "InfoBk", QPalette::Active, QPalette::ToolTipBase, 0xFFFFE1},
    {26, "HotLight", QPalette::Active, QPalette::Link, 0x0066CC},
    {27, "GradientActiveCaption", QPalette::Active, QPalette::NoRole, 0xB9D1EA},
    {28, "GradientInactiveCaption", QPalette::Active, QPalette::NoRole, 0xD7E4F2},
    {29, "MenuHighlight", QPalette::Active, QPalette::Highlight, 0x3399FF},
    {30, "MenuBar", QPalette::Active, QPalette::Window, 0xF0F0F0},
};

QList<TNamedColor> MakeColors()
{
    // Values with red in the low byte.
    QList<TNamedColor> colors = {
        {QStringLiteral("Black"), 0x000000},   {QStringLiteral("Maroon"), 0x000080},
        {QStringLiteral("Green"), 0x008000},   {QStringLiteral("Olive"), 0x008080},
        {QStringLiteral("Navy"), 0x800000},    {QStringLiteral("Purple"), 0x800080},
        {QStringLiteral("Teal"), 0x808000},    {QStringLiteral("Gray"), 0x808080},
        {QStringLiteral("Silver"), 0xC0C0C0},  {QStringLiteral("Red"), 0x0000FF},
        {QStringLiteral("Lime"), 0x00FF00},    {QStringLiteral("Yellow"), 0x00FFFF},
        {QStringLiteral("Blue"), 0xFF0000},    {QStringLiteral("Fuchsia"), 0xFF00FF},
        {QStringLiteral("Aqua"), 0xFFFF00},    {QStringLiteral("White"), 0xFFFFFF},
        {QStringLiteral("MoneyGreen"), 0xC0DCC0}, {QStringLiteral("SkyBlue"), 0xF0CAA6},
        {QStringLiteral("Cream"), 0xF0FBFF},   {QStringLiteral("MedGray"), 0xA4A0A0},
    };
    // System entries follow the named colours, each value being the flag with the table index in
    // its low byte.
    for (const TSystemColor &c : SystemColors)
        colors.append({QLatin1String(c.Name), SystemFlag | c.Index});
    return colors;
}

} // namespace

QIcon ColorSwatch(const QColor &color, QSize size)
{
    QPixmap box(size);
    box.fill(color);
    QPainter frame(&box);
    frame.setPen(Qt::black);
    // A pen of width 0 is one pixel wide, so the rectangle from 0 to size - 1 lies on the
    // outermost pixels of the swatch.
    frame.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(box);
}

const QList<TNamedColor> &ColorBoxColors()
{
    // Built once, on the first call, and shared by every box.
    static const QList<TNamedColor> colors = MakeColors();
    return colors;
}

bool IsSystemColor(int value)
{
    return (value & SystemFlag) == SystemFlag;
}

QColor SystemColorToQColor(int value)
{
    // Red comes from the low byte, green from the next and blue from the third; 0x0000FF gives
    // pure red.
    if (!IsSystemColor(value))
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    const int index = value & 0xFF;
    for (const TSystemColor &c : SystemColors) {
        if (c.Index != index)
            continue;
        // The palette is read only while an application object exists; otherwise, and for entries
        // without a role, the stored fallback is used.
        if (c.Role != QPalette::NoRole && qApp)
            return QApplication::palette().color(c.Group, c.Role);
        return QColor(c.Fallback);
    }
    // An index with no entry in the table gives black.
    return QColor(Qt::black);
}

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    setMaxVisibleItems(16);
    for (const TNamedColor &c : ColorBoxColors())
        AddEntry(c.Name, c.Value);
}

int TColorBox::Selected() const
{
    const QVariant value = currentData();
    // With no current item the data is invalid and 0 is returned.
    return value.isValid() ? value.toInt() : 0;
}

void TColorBox::SetSelected(int value)
{
    // findData matches the int stored with each entry, so a system colour is found by its full
    // value, flag included.
    int index = findData(value);
    if (index < 0) {
        // An unknown value gets an entry named "$" with eight uppercase hex digits of the value,
        // so 0x12AB34 becomes "$0012AB34", and that entry is selected.
        AddEntry(QStringLiteral("$%1").arg(uint(value), 8, 16, QChar(u'0')).toUpper(), value);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

void TColorBox::AddEntry(const QString &name, int value)
{
    // The swatch colour is resolved when the entry is added, so a later palette change does not
    // repaint it.
    addItem(ColorSwatch(SystemColorToQColor(value), QSize(16, 12)), name, value);
}
