#pragma once
// The axis dialog "Achsenskalen einstellen": the user's own scaling of the
// current axis (first row) and the voltage axis (second row). Created once by
// the program block; the main window fills and reads it.

#include <QDialog>
#include <QPointer>

class QDoubleSpinBox;
class QPushButton;
class TqvPolyglotTranslator;

class TFoAxisSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFoAxisSetup(QWidget *parent = nullptr);

    QDoubleSpinBox *editimax = nullptr;   // User_Imax
    QDoubleSpinBox *editIticks = nullptr; // User_ITicks
    QDoubleSpinBox *EditImin = nullptr;   // User_Imin
    QDoubleSpinBox *EditUMax = nullptr;   // User_Umax
    QDoubleSpinBox *EditUTicks = nullptr; // User_UTicks
    QDoubleSpinBox *EditUmin = nullptr;   // User_Umin
    QPushButton *BitBtn1 = nullptr;       // OK
    QPushButton *BitBtn2 = nullptr;       // Cancel
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;
};

extern QPointer<TFoAxisSetup> FoAxisSetup;
