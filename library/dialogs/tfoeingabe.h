#pragma once
// The one small form behind the input, question and note dialogs: it fits
// itself to its text at the first showing, keeps inside the screen and can
// take its text from a bar-code reader on a serial port.

#include <QDialog>
#include <QMetaObject>
#include <QString>

#include "tfoeingabe_layout.h"

class QDoubleSpinBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSerialPort;

// Display format of the numeric field: positive pattern, unit, negative
// pattern, unit, by the number of decimals 0 to 6; empty for any other number.
QString ValueDisplayFormat(int decimals, const QString &unitText);

// Where the dialog asks for the on-screen keyboard below itself at x, y and
// hides it again; both do nothing while KeyboardEnabled is off, which is how
// this program runs. A keyboard that cannot be shown is reported, not raised.
void RequestKeyboard(QWidget *control, bool numeric, int x, int y);
void HideKeyboardWindow();

class TFoEingabe : public QDialog {
    Q_OBJECT
public:
    explicit TFoEingabe(QWidget *parent = nullptr);

    // Placement of the window at its first showing, used when one of the two is greater than 0.
    void SetPlacement(int left, int top);
    // A non-empty name opens the bar-code reader on that port while the dialog is open.
    void SetBarcodePort(const QString &port);

    QLabel *label1;
    QLineEdit *strEdit;
    QDoubleSpinBox *valEdit;
    QListWidget *auswahlliste;
    QPushButton *escBtn;
    QPushButton *okBtn;
    QSerialPort *bcReader;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormPaint();
    void FormClose();
    bool StrEditKeyDown(QKeyEvent *event);
    void ValEditChange();
    void AuswahllisteDblClick();
    void BCReaderRxChar();
    void ApplyValueFormat();

    void SetClientWidth(int width);
    void SetClientHeight(int height);
    void MoveControl(QWidget *control, int left, int top);
    void FollowAnchors();

    bool firstActivation = true;
    bool numKeyboard = false;
    double numMin = 0.0;
    double numMax = 0.0;
    int numDecimals = 0;
    int placeLeft = 0;
    int placeTop = 0;
    QString unitText;
    QString barcodePort;
    QString barcodeBuffer;

    TAnchorRules anchors;
    QMetaObject::Connection rxConnection;
    bool paintPending = false;
};
