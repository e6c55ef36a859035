#pragma once
// A colour picker that lists the class library's standard, extended and
// system colours by name, each with a swatch. Values are colour integers as
// the settings keep them: red in the low byte, a system colour as 0xFF000000
// plus the index of the system's colour.

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QList>
#include <QString>

struct TNamedColor {
    QString Name;
    int Value;
};

// The listed colours in the box's order: the sixteen standard colours, the
// four extended ones, then the system colours.
const QList<TNamedColor> &ColorBoxColors();

// True for a colour value that names a system colour.
bool IsSystemColor(int value);
// The colour a system colour value stands for on this desktop; a plain value
// passes as it is.
QColor SystemColorToQColor(int value);
// A swatch of the colour in a thin black frame, as the colour lists show it.
QIcon ColorSwatch(const QColor &color, QSize size);

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget *parent = nullptr);

    // The chosen colour value.
    int Selected() const;
    // Selects the value; one that is not listed gets an entry of its own, so
    // that an untouched box gives back exactly what it was given.
    void SetSelected(int value);

private:
    void AddEntry(const QString &name, int value);
};
