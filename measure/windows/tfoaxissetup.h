#pragma once
// The axis dialog "Achsenskalen einstellen": the user's own scaling of the
// current axis (first row) and the voltage axis (second row). Created once by
// the program block; the main window places, fills and reads it.

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QDoubleSpinBox;
class QPushButton;
class TqvPolyglotTranslator;

class TFoAxisSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFoAxisSetup(QWidget *parent = nullptr);
    // Places the dialog's frame for a click on the axis at mouse (screen
    // coordinates), as AxisDialogPosition says, on the screen under the mouse.
    void PlaceAt(QChar axis, const QPoint &mouse);

    // Each row: maximum, ticks, minimum from left to right.
    QDoubleSpinBox *editimax = nullptr;   // User_Imax, 1 decimal, "0,0 A"
    QDoubleSpinBox *editIticks = nullptr; // User_ITicks
    QDoubleSpinBox *EditImin = nullptr;   // User_Imin
    QDoubleSpinBox *EditUMax = nullptr;   // User_Umax, 2 decimals, "0,00 V"
    QDoubleSpinBox *EditUTicks = nullptr; // User_UTicks
    QDoubleSpinBox *EditUmin = nullptr;   // User_Umin
    QPushButton *BitBtn1 = nullptr;       // OK
    QPushButton *BitBtn2 = nullptr;       // Cancel, above OK
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;
};

extern QPointer<TFoAxisSetup> FoAxisSetup;

// Where the axis dialog of the given size opens for a click at mouse (screen
// coordinates): 20 pixels left of the mouse; for the current axis ('I') its
// top 20 pixels above the mouse, for the voltage axis ('U') its bottom. Each
// coordinate is first raised to the screen's near edge, then lowered so that
// the dialog ends within the screen.
QPoint AxisDialogPosition(QChar axis, const QPoint &mouse, const QSize &dialog, const QRect &screen);
