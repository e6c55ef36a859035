#pragma once
// The trace dialog: number and name under which the characteristic values are
// stored as a curve of the family. Created once by the program block.

#include <QDialog>
#include <QList>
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

    // The notice under the fields: "Daten sind vorhanden" while the number
    // names a curve that holds data.
    void edittracenrChange();

    // The curve numbers that hold data, as the main window keeps them; the
    // window sets it before it shows the dialog.
    const QList<int> *TracesWithData = nullptr;

    QSpinBox *edittracenr = nullptr;     // 1..16
    QLineEdit *edittracename = nullptr;
    QLabel *Label1 = nullptr;            // notice, empty
    QPushButton *BitBtn1 = nullptr;      // OK
    QPushButton *BitBtn2 = nullptr;      // Cancel
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

extern QPointer<TFoTrace> FoTrace;
