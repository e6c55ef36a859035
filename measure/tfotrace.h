#pragma once
// The trace dialog: number and name under which the characteristic values are
// stored as a curve of the family. Created once by the program block.

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TqvPolyglotTranslator;

class TFoTrace : public QDialog {
    Q_OBJECT
public:
    explicit TFoTrace(QWidget *parent = nullptr);

    QSpinBox *edittracenr = nullptr;     // 1..16
    QLineEdit *edittracename = nullptr;
    QLabel *Label1 = nullptr;            // notice, empty
    QPushButton *BitBtn1 = nullptr;      // OK
    QPushButton *BitBtn2 = nullptr;      // Cancel
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;
};

extern QPointer<TFoTrace> FoTrace;
