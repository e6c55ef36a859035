// The main window worked from the keyboard: the key commands that the window
// sees before any of its controls, the blank filter of the voltage range
// picker, the clicks on the chart's axes and the axis dialog they open.

#include "tfovk431.h"

#include "chartaxis.h"
#include "chartlayer.h"
#include "tfoaxissetup.h"
#include "xychartlogic.h"

#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <functional>

namespace {

const QString ChartSection = QStringLiteral("Charteinstellungen");

// Hands the events of the objects it is installed on to a function; true
// from the function ends the event there.
class TEventHook : public QObject {
public:
    TEventHook(QObject *parent, std::function<bool(QObject *, QEvent *)> hook)
        : QObject(parent), m_hook(std::move(hook))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_hook(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_hook;
};

// A key pressed in a control of the window, or in the list a pick list of
// the window drops down; not in a menu or a dialog of its own.
bool KeyBelongsTo(const QWidget *window, const QObject *receiver)
{
    if (!receiver || !receiver->isWidgetType())
        return false;
    for (auto *w = static_cast<const QWidget *>(receiver); w; w = w->parentWidget()) {
        if (w == window)
            return true;
        if (w->isWindow() && !(w->windowType() == Qt::Popup && qobject_cast<const QComboBox *>(w->parentWidget())))
            return false;
    }
    return false;
}

bool IsAncestor(const QObject *ancestor, const QObject *object)
{
    for (const QObject *o = object ? object->parent() : nullptr; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

void TFoVK431::WireKeys()
{
    // Key preview: an application filter sees each key before the control
    // that has the focus. A key that the control ignores is offered to its
    // parents, which passes the filter again; only the first offer counts,
    // and the key's release closes it.
    auto lastPress = std::make_shared<std::pair<const QEvent *, QPointer<QObject>>>(nullptr, nullptr);
    auto *preview = new TEventHook(this, [this, lastPress](QObject *watched, QEvent *event) {
        if (event->type() == QEvent::KeyRelease) {
            lastPress->first = nullptr;
            return false;
        }
        if (event->type() != QEvent::KeyPress || !KeyBelongsTo(this, watched))
            return false;
        if (event == lastPress->first && IsAncestor(watched, lastPress->second))
            return false;
        lastPress->first = event;
        lastPress->second = watched;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        int key = keyEvent->key();
        FormKeyDown(key, keyEvent->modifiers());
        if (key != 0)
            return false;
        event->accept();
        return true;
    });
    qApp->installEventFilter(preview);

    auto *blankFilter = new TEventHook(this, [this](QObject *, QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        int key = keyEvent->key();
        MessbereichVKeyDown(key);
        QChar character = keyEvent->text().isEmpty() ? QChar() : keyEvent->text().at(0);
        const bool typed = !character.isNull();
        MessbereichVKeyPress(character);
        if (key != 0 && !(typed && character.isNull()))
            return false;
        event->accept();
        return true;
    });
    MessbereichV->installEventFilter(blankFilter);
    MessbereichV->view()->installEventFilter(blankFilter);

    connect(XYChart, &TChart::ClickAxis, this, &TFoVK431::xychartClickAxis);
    // Kennlinie1, Grafiksetup1, Legende1 and IniDatei1 are connected with the
    // window's events, Speichern1 with the curve family.
}

void TFoVK431::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TVK431State &s = State;
    auto logWord = [this](const char *word) { DebugLog(TranslateText(QLatin1String(word))); };
    switch (Key) {
    case Qt::Key_Space: {
        const QWidget *focus = focusWidget();
        if (focus != editTestname && focus != EditKennlinientitle)
            XYChart->setFocus();
        if (!s.Paused) {
            logWord("Start/Stop");
            StartStop();
        }
        Key = 0;
        break;
    }
    case Qt::Key_End:
        logWord("Progend");
        Key = 0;
        ExitProgram();
        break;
    case Qt::Key_Insert:
        logWord("Trace");
        StoreCurve();
        Key = 0;
        break;
    case Qt::Key_Delete:
        if (Shift & Qt::ControlModifier) {
            logWord("Clear");
            ClearShot();
            Key = 0;
        }
        break;
    case Qt::Key_P: {
        const int mode = GetBetriebsart();
        // TogglePause writes the log word in the series modes and shows the
        // pause notice in every mode.
        TogglePause();
        if (mode == 1 || mode == 2)
            Key = 0;
        break;
    }
    case Qt::Key_F1: {
        const bool show = Debugmemo->isHidden();
        Debugmemo->setVisible(show);
        if (show) {
            Debugmemo->raise();
            if (!DebugModus)
                AppendDebugLine(Debugmemo, QStringLiteral("Debugmode is off"));
        }
        Key = 0;
        break;
    }
    case Qt::Key_F2:
        OriginalBtnClick();
        break;
    case Qt::Key_F3:
        logWord("Speichern");
        Key = 0;
        // A file error ends the whole save, and then the data are not saved.
        if (SaveAllCurvesCsv() && SaveAllCurveImages())
            s.DataSaved = true;
        break;
    case Qt::Key_F4:
        logWord("Drucken");
        Key = 0;
        PrintCurves();
        break;
    case Qt::Key_F5:
        logWord("Setup");
        Key = 0;
        RunScopeSetup();
        break;
    default:
        break;
    }
}

void TFoVK431::MessbereichVKeyDown(int &Key)
{
    if (Key == Qt::Key_Space)
        Key = 0;
}

void TFoVK431::MessbereichVKeyPress(QChar &Key)
{
    if (Key == u' ')
        Key = QChar();
}

void TFoVK431::xychartClickAxis(TChartAxis *Axis, Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &pos)
{
    if (!Axis)
        return;
    const QPoint screenPos = XYChart->mapToGlobal(pos);
    if (Axis == XYChart->LeftAxis())
        AxisSetupDialog(u'I', screenPos);
    else if (Axis == XYChart->BottomAxis())
        AxisSetupDialog(u'U', screenPos);
}

void TFoVK431::AxisSetupDialog(QChar Axis, const QPoint &MouseScreenPos)
{
    TFoAxisSetup *dialog = FoAxisSetup;
    if (!dialog)
        return;
    TVK431State &s = State;
    if (!s.UserScaling) {
        // Always the collector-emitter row, also where the bottom axis shows the gate voltage.
        const ScaleRow &voltage = VceRow(s.VRow);
        const ScaleRow &current = CurrentAxisRow(s.ARow);
        User_Umax = voltage.SkalaMax;
        User_UTicks = voltage.Ticks;
        User_Umin = 0;
        User_Imax = current.SkalaMax;
        User_ITicks = current.Ticks;
        User_Imin = 0;
    }
    // A stored value wins over the seed; a missing key takes it and is written.
    ReadUserScaling();

    dialog->editimax->setValue(User_Imax);
    dialog->editIticks->setValue(User_ITicks);
    dialog->EditImin->setValue(User_Imin);
    dialog->EditUMax->setValue(User_Umax);
    dialog->EditUTicks->setValue(User_UTicks);
    dialog->EditUmin->setValue(User_Umin);

    dialog->PlaceAt(Axis, MouseScreenPos);
    QDoubleSpinBox *first = Axis == u'U' ? dialog->EditUMax : dialog->editimax;
    first->setFocus();
    first->selectAll();

    if (dialog->exec() != QDialog::Accepted)
        return;
    User_Imax = dialog->editimax->value();
    User_Imin = dialog->EditImin->value();
    User_ITicks = dialog->editIticks->value();
    User_Umax = dialog->EditUMax->value();
    User_Umin = dialog->EditUmin->value();
    User_UTicks = dialog->EditUTicks->value();
    IniWriteFloat(ChartSection, QStringLiteral("User_Imax"), 1, User_Imax);
    IniWriteFloat(ChartSection, QStringLiteral("User_Imin"), 1, User_Imin);
    IniWriteFloat(ChartSection, QStringLiteral("User_ITicks"), 1, User_ITicks);
    IniWriteFloat(ChartSection, QStringLiteral("User_Umax"), 2, User_Umax);
    IniWriteFloat(ChartSection, QStringLiteral("User_Umin"), 2, User_Umin);
    IniWriteFloat(ChartSection, QStringLiteral("User_UTicks"), 2, User_UTicks);
    s.UserScaling = true;
    ApplyScales();
}

void TFoVK431::Kennlinie1Click()
{
    ClearShot();
}
