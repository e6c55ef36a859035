#pragma once
// The state of the main window that the measurement units share: guards and
// flags, the ranges and active conversion rows, the shot record, the series
// setpoints, and the values of the controls that these units read and set.
// The window binds its controls to the values here; the units never touch a
// widget.

#include "betriebsart.h"
#include "thdtimer.h"
#include "tschuss.h"
#include "vk431ranges.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <cmath>

// Rounds to the nearest integer, ties to even, as the measurement rounds
// setpoints, sample counts and the measuring index.
inline qint64 RoundHalfEven(double value)
{
    return qint64(std::nearbyint(value));
}

// A spin edit's value: kept within its limits when the two differ, rounded
// when the edit takes whole numbers; changed() follows every change of the
// value, also one made by code, as the edit's change event does.
class TSpinValue : public QObject {
    Q_OBJECT
public:
    TSpinValue(double minimum, double maximum, double value, bool whole);

    double Value() const { return m_value; }
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    bool Whole() const { return m_whole; }
    // The whole part, as the edit's integer value.
    int IntValue() const { return int(std::trunc(m_value)); }

    void SetValue(double value);
    // A limit below the minimum is raised to it; the value follows the limit.
    void SetMaximum(double maximum);

signals:
    void changed();

private:
    double Bounded(double value) const;

    double m_minimum;
    double m_maximum;
    double m_value;
    bool m_whole;
};

// Title and colour of one chart series, in the chart's series order.
struct TSeriesLook {
    QString Title;
    int Color = 0; // red in the low byte
};

// What the status LED shows.
struct TStatusLedLook {
    QString Caption;
    int High = 0;
    int Low = 0;
    bool Checked = false;
};

// Colours of the class library, red in the low byte.
namespace VkColor {
inline constexpr int Black = 0x000000;
inline constexpr int Red = 0x0000FF;
inline constexpr int Green = 0x008000;
inline constexpr int Lime = 0x00FF00;
inline constexpr int Yellow = 0x00FFFF;
inline constexpr int Gray = 0x808080;
inline constexpr int White = 0xFFFFFF;
} // namespace VkColor

inline constexpr int ChartSeriesCount = 18; // shot, characteristic values, sixteen traces

class TVK431State : public QObject {
    Q_OBJECT
public:
    explicit TVK431State(QObject *parent = nullptr);

    // Guards and flags (start values as the window's creation sets them).
    bool UpdatingControls = false;
    bool LoadingValues = false;
    bool AcquisitionBusy = false;
    bool ShotInProgress = false;
    bool DeviceAnswered = false;
    bool SeriesRunning = false;
    bool Paused = false;
    bool DataSaved = true;
    bool ShotShown = false;
    bool CurrentRangeChanged = false;
    bool UserScaling = false;
    int CurrentTrace = 0;
    QList<int> TracesWithData;

    // Ranges and the rows chosen from them.
    int CurrentRange = 2;  // the device's current range 0..3
    int VoltageRange = 3;  // the voltage measuring range 0..3
    int VRow = 0;          // Scale_V row
    int ARow = 0;          // Scale_A row
    AdcRange ActiveADC_V{};
    AdcRange ActiveADC_A{};

    // The shot record and the state last shown on the LED.
    TSchuss CurrentShot;
    ScopeState CurrentScopeState = ScopeState::Offline;
    TStatusLedLook StatusLed;

    // The serial link's text not yet cut into frames.
    QString ReceiveBuffer;

    // Setpoints of the last "P" and the series state that sending the start
    // parameters resets.
    qint32 LoadCurrent10 = 0;
    qint32 GateVoltage100 = 0;
    qint32 StepCount = 0;
    double VgeLow = 0;
    double VgeHigh = 20;
    double NextVge = 10;

    // Values of the main window that come from the settings.
    double MaximalStrom = 5000;
    bool IniWertebeiStart = true;
    bool Kennliniennamenspeichern = false;
    bool Fullscreen = false;
    bool EndeOhneSpeichern = false;
    bool SpeichernalsJPG = true;
    bool SpeichernSofort = true;
    bool Kommentareingeben = true;
    bool Transfer_abbrechen_STrom = false;
    bool Schussanzeige_manuell = false;
    bool Schussanzeige_oc = false;
    bool Schussanzeige_tc = false;
    int FarbeCursor = VkColor::Yellow;
    int Farbeansteigend = VkColor::Black;
    int Farbeabfallend = VkColor::Black;
    int FarbeVSkala = VkColor::Black;
    int FarbeVgSkala = VkColor::Black;
    int FarbeASkala = VkColor::Black;
    int FarbeTSkala = VkColor::Black;
    int Farbescope = VkColor::White; // the chart's back wall
    int FarbeWall = VkColor::Gray;   // the chart's colour

    // Controls: the four pulse parameters and the series values.
    TSpinValue editlaststrom{1, 5000, 10, false};    // A
    TSpinValue editLastdauer{100, 5000, 100, true};  // µs
    TSpinValue EditGateStrom{1, 500, 100, true};     // mA
    TSpinValue EditGateSpannung{1, 20, 1, false};    // V
    TSpinValue EditStartwert_A{1, 5000, 10, false};
    TSpinValue EditIncwert_A{1, 5000, 10, false};
    TSpinValue EditMaxStrom_A{1, 5000, 10, false};
    TSpinValue EditStartwert_T{1, 5000, 100, false};
    TSpinValue EditIncwert_T{1, 500, 5, false};
    TSpinValue EditMaxStrom_T{10, 5000, 400, false};
    TSpinValue EditSpannung_T{1, 20, 1, false};
    // The mode picker's mode and the voltage range picker's item (-1: no item).
    TBetriebsart EditBetriebsart = TBetriebsart::Manuell;
    int MessbereichV = 3;
    // Check boxes and text fields.
    bool usecursor = true;
    bool loeschenbeimstart = true;
    bool KLSchar = false;
    bool Autoinc_A = false;
    QString testpfad;
    QString editTestname;
    // Titles and colours of the chart series.
    std::array<TSeriesLook, ChartSeriesCount> ChartSeries;
    // Keys of the way out that the settings editor changed ("SECTION/Key"),
    // each with the text of the window's value at that moment: as long as the
    // window's value stays so, the way out leaves the edited value in the file.
    QHash<QString, QString> EditedSettings;
    // The parameter debounce and the series step timer.
    TThreadedTimer ParamTimer;
    TThreadedTimer Progtimer;

    // The operating mode; Keine when the mode picker shows no item.
    TBetriebsart GetBetriebsart() const { return EditBetriebsart; }
    // Selects the mode picker's item by code; betriebsartChanged follows
    // when the mode changed, as the picker's change event does.
    void SetBetriebsart(TBetriebsart mode);
    // A line for the debug memo: only with DebugModus and while the program
    // is not ending.
    void DebugLog(const QString &text);

signals:
    void debugLine(const QString &text);
    void betriebsartChanged();
    // The axes need scaling from the current rows.
    void applyScales();
    // The two scale track bars take their limits and colours.
    void setUpTrackers();
    void statusLedChanged();
    void focusStatusLed();
};
