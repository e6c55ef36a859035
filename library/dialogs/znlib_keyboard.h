#pragma once
// The on-screen keyboard window: a borderless stay-on-top window below an
// input dialog whose keyboard types into one of the dialog's controls. It is
// shown only while KeyboardEnabled is on and the wanted layout name is set.

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class TKeyboard;

class TFoKb : public QWidget {
    Q_OBJECT
public:
    // The window is a child window of parent (the dialog of the control) so
    // that it takes touches while that dialog runs modally.
    explicit TFoKb(QWidget *parent = nullptr);

    QLabel *Hinweis;
    TKeyboard *Kb;
    QString LayoutFile;

    // The area inside the 2-pixel border.
    QSize ClientSize() const;
    void SetClientSize(int width, int height);

    // Loads the layout and fits the keyboard to the window; throws
    // EKeyboardLayoutError naming the file.
    void FormShow();
    void FormKeyPress(QChar key);
    void KbKey(int kind, const QString &keyValue, int keyLevel);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PressEnter();
    void PressEscape();
    void PressBackspace();
};

// The one keyboard window, or none.
extern QPointer<TFoKb> FoKb;

// Shows the keyboard with the text layout (TextKeyboardLayout) for control,
// its left edge at x and its top 2 pixels below y, above the control's dialog
// when it does not fit below. Throws EKeyboardLayoutError (keyboardlayout.h)
// when the layout file is missing or wrong; no window is left then.
void ShowTextKeyboard(QWidget *control, int x, int y);
// The same with the numeric layout (NumKeyboardLayout) and the simpler placement.
void ShowNumKeyboard(QWidget *control, int x, int y);
// Closes and frees the window (freed once control returns to the event loop,
// so that a key of the window itself may end the dialog).
void HideKeyboard();

// Window positions for an outer window size, given the screen size.
QPoint TextKeyboardPlacement(int x, int y, QSize window, int controlHeight, QSize screen);
QPoint NumKeyboardPlacement(int x, int y, QSize window, QSize screen);
