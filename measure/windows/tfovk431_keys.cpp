// The main window worked from the keyboard: the key commands that the window
// sees before any of its controls, the blank filter of the voltage range
// picker, the clicks on the chart's axes and the axis dialog they open.

#include "tfovk431.h"

#include "chartlayer.h"
#include "keypreview.h"
#include "tfoaxissetup.h"

#include "znlib_translator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

namespace {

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

} // namespace

void TFoVK431::WireKeys()
{
    // The window sees every key before the control that has the focus.
    new TKeyPreview(this, [this](int &Key, Qt::KeyboardModifiers Shift) { FormKeyDown(Key, Shift); });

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

    connect(ChartView.XYChart, &TChart::ClickAxis, this, &TFoVK431::xychartClickAxis);
}

void TFoVK431::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TVK431State &s = State;
    auto logWord = [this](const char *word) { DebugLog(TranslateText(QLatin1String(word))); };
    switch (Key) {
    case Qt::Key_Space: {
        const QWidget *focus = focusWidget();
        if (focus != editTestname && focus != EditKennlinientitle)
            ChartView.XYChart->setFocus();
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
        const TBetriebsart mode = GetBetriebsart();
        // TogglePause writes the log word in the series modes and shows the
        // pause notice in every mode.
        TogglePause();
        if (IsSeriesMode(mode))
            Key = 0;
        break;
    }
    case Qt::Key_F1:
        ChartView.ToggleDebugMemo();
        Key = 0;
        break;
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
    const TChart *chart = ChartView.XYChart;
    const QPoint screenPos = chart->mapToGlobal(pos);
    if (Axis == chart->LeftAxis())
        AxisSetupDialog(u'I', screenPos);
    else if (Axis == chart->BottomAxis())
        AxisSetupDialog(u'U', screenPos);
}

void TFoVK431::AxisSetupDialog(QChar Axis, const QPoint &MouseScreenPos)
{
    TFoAxisSetup *dialog = FoAxisSetup;
    if (!dialog)
        return;
    TXYChartView &v = ChartView;
    if (!State.UserScaling)
        v.SeedUserScaling();
    // A stored value wins over the seed; a missing key takes it and is written.
    v.ReadUserScaling();

    dialog->editimax->setValue(v.User_Imax);
    dialog->editIticks->setValue(v.User_ITicks);
    dialog->EditImin->setValue(v.User_Imin);
    dialog->EditUMax->setValue(v.User_Umax);
    dialog->EditUTicks->setValue(v.User_UTicks);
    dialog->EditUmin->setValue(v.User_Umin);

    dialog->PlaceAt(Axis, MouseScreenPos);
    QDoubleSpinBox *first = Axis == u'U' ? dialog->EditUMax : dialog->editimax;
    first->setFocus();
    first->selectAll();

    if (dialog->exec() != QDialog::Accepted)
        return;
    v.User_Imax = dialog->editimax->value();
    v.User_Imin = dialog->EditImin->value();
    v.User_ITicks = dialog->editIticks->value();
    v.User_Umax = dialog->EditUMax->value();
    v.User_Umin = dialog->EditUmin->value();
    v.User_UTicks = dialog->EditUTicks->value();
    v.WriteUserScaling();
    State.UserScaling = true;
    ApplyScales();
}
