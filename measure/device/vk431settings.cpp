/*
 * Loads the measurement's keys from the settings file into the window state, the process-wide
 * acquisition and port settings, and the scale and ADC tables, then picks the active conversion
 * rows. On exit, ExitSettingTexts builds one ordered list of section, key and text that both the
 * writer and the edit tracking use. ExitSettingsInFile must be called before the settings editor
 * runs, and KeepEditedSettings after it. KeepEditedSettings records each key whose file text
 * changed, and SaveMeasurementSettings then skips that key as long as the window's value still
 * matches.
 */
#include "vk431settings.h"

#include "vk431ranges.h"
#include "vk431state.h"
#include "vkportsettings.h"

#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_vars.h"

#include <QDateTime>
#include <algorithm>

namespace {

const QString Programm = QStringLiteral("Programm");
const QString Betriebsart = QStringLiteral("Betriebsart");
const QString Chart = QStringLiteral("Charteinstellungen");

QString Two(int number)
{
    return IntToStrZero(number, 2);
}

// Texts of a scale row are at most 10 characters; the file keeps the full text.
QString ReadShort(const QString &section, const QString &key, const QString &def)
{
    return IniReadString(section, key, def).left(10);
}

// Each field's default is the row's present value, so a missing key leaves the built-in table
// entry. Scale_Vg passes an empty suffix, which gives keys such as "Range" with no index.
void ReadScaleRow(const QString &section, const QString &suffix, ScaleRow &row)
{
    row.Range = ReadShort(section, QStringLiteral("Range") + suffix, row.Range);
    row.SkalaMax = IniReadFloat(section, QStringLiteral("SkalaMax") + suffix, row.SkalaMax);
    row.Einheit = ReadShort(section, QStringLiteral("Einheit") + suffix, row.Einheit);
    row.Ticks = IniReadFloat(section, QStringLiteral("Ticks") + suffix, row.Ticks);
    row.Format = ReadShort(section, QStringLiteral("Format") + suffix, row.Format);
}

// A row's Scale indexes a scale table; a stored index past either end takes
// the nearest row so that the axes never read outside the table.
void ReadAdcRows(const QString &section, std::array<AdcRange, 4> &rows, quint8 &dc, int lastScaleRow)
{
    // The integer is cast to quint8, so only its low byte is kept for a stored value outside
    // 0..255.
    dc = quint8(IniReadInteger(section, QStringLiteral("DC"), dc));
    for (int i = 0; i < int(rows.size()); ++i) {
        AdcRange &row = rows[i];
        const QString n = u'_' + Two(i);
        row.Fullrange = IniReadFloat(section, QStringLiteral("Fullrange") + n, row.Fullrange);
        row.ADCrange = IniReadFloat(section, QStringLiteral("ADCrange") + n, row.ADCrange);
        row.Offset = IniReadFloat(section, QStringLiteral("Offset") + n, row.Offset);
        row.Offset_bin = IniReadInteger(section, QStringLiteral("Offset_bin") + n, row.Offset_bin);
        // The bound is the scale table's last index, so a stored 9 with lastScaleRow 3 becomes 3,
        // and -1 becomes 0.
        row.Scale = std::clamp(IniReadInteger(section, QStringLiteral("Scale") + n, row.Scale), 0, lastScaleRow);
    }
}

// The value goes through SetValue, so it is kept within the edit's limits and rounded for
// whole-number edits, and changed() fires when the value differs.
void ReadSpin(const QString &key, TSpinValue &edit)
{
    edit.SetValue(IniReadFloat(Betriebsart, key, edit.Value()));
}

void ReadColor(const QString &key, int &color)
{
    color = IniReadInteger(Chart, key, color);
}

void ReadFlag(const QString &key, bool &flag)
{
    flag = IniReadBool(Chart, key, flag);
}

// The defaults here are fixed values rather than the state's present ones, so a missing key resets
// the option.
void ReadProgramOptions(TVK431State &s)
{
    s.SpeichernalsJPG = IniReadBool(Programm, QStringLiteral("SpeichernalsJPG"), true);
    s.SpeichernSofort = IniReadBool(Programm, QStringLiteral("SpeichernSofort"), true);
    s.Kommentareingeben = IniReadBool(Programm, QStringLiteral("Kommentareingeben"), true);
    s.usecursor = IniReadBool(Programm, QStringLiteral("UseCursor"), true);
    s.loeschenbeimstart = IniReadBool(Programm, QStringLiteral("Autoloeschen"), true);
    s.EndeOhneSpeichern = IniReadBool(Programm, QStringLiteral("EndeOhneSpeichern"), false);
    s.Fullscreen = IniReadBool(Programm, QStringLiteral("Fullscreen"), false);
}

// Each present process-wide value is its own default, so a key missing from the file keeps it
// unchanged.
void ReadAcquisitionSettings()
{
    TriggerOffset = IniReadInteger(Betriebsart, QStringLiteral("TriggerOffset"), TriggerOffset);
    TriggerMode = quint8(IniReadInteger(Betriebsart, QStringLiteral("TriggerMode"), TriggerMode));
    Triggersource = quint8(IniReadInteger(Betriebsart, QStringLiteral("Triggersource"), Triggersource));
    ADCResolution = quint8(IniReadInteger(Betriebsart, QStringLiteral("ADCResolution"), ADCResolution));
    SampleTime_ns = quint32(IniReadInteger(Betriebsart, QStringLiteral("SampleTime_ns"), int(SampleTime_ns)));
    SampleTimeFaktor = IniReadFloat(Betriebsart, QStringLiteral("SampleTimeFaktor"), SampleTimeFaktor);
    Samplerate_Hz = quint32(IniReadInteger(Betriebsart, QStringLiteral("Samplerate_Hz"), int(Samplerate_Hz)));
    Oversampling = IniReadInteger(Betriebsart, QStringLiteral("Oversampling"), Oversampling);
    Messpunkt_Offset = IniReadInteger(Betriebsart, QStringLiteral("Messpunkt_Offset"), Messpunkt_Offset);
}

// The port keys have fixed defaults. The stop bits and parity are stored as text and converted
// when read.
void ReadComPort()
{
    const QString section = QStringLiteral("COMPort");
    TComPortSettings &c = ComPortSettings;
    c.Port = IniReadString(section, QStringLiteral("Port"), QStringLiteral("/dev/ttyS0"));
    c.Baudrate = IniReadInteger(section, QStringLiteral("Baudrate"), 57600);
    c.Datenbits = IniReadInteger(section, QStringLiteral("Datenbits"), 8);
    c.Stopbits = StopbitsFromText(IniReadString(section, QStringLiteral("Stopbits"), QStringLiteral("1")));
    c.Parity = ParityFromText(IniReadString(section, QStringLiteral("Parity"), QStringLiteral("n")));
    c.MGAdresse = IniReadString(section, QStringLiteral("MGAdresse"), QStringLiteral("a"));
}

void ReadSeriesValues(TVK431State &s)
{
    // SetBetriebsart emits betriebsartChanged only when the mode read differs from the current
    // one.
    s.SetBetriebsart(BetriebsartOf(IniReadInteger(Betriebsart, QStringLiteral("Betriebsart"), 0)));
    // A missing key keeps the interval the state's constructor set, 500 for ParamTimer and 200 for
    // Progtimer.
    s.ParamTimer.SetInterval(IniReadInteger(Betriebsart, QStringLiteral("Verstelldelay"), s.ParamTimer.Interval()));
    s.Progtimer.SetInterval(IniReadInteger(Betriebsart, QStringLiteral("Timerdelay"), s.Progtimer.Interval()));
    s.Autoinc_A = IniReadBool(Betriebsart, QStringLiteral("Automatik_autoinc"), s.Autoinc_A);
    ReadSpin(QStringLiteral("Automatik_IncWert"), s.EditIncwert_A);
    ReadSpin(QStringLiteral("Automatik_StartWert"), s.EditStartwert_A);
    ReadSpin(QStringLiteral("Automatik_MaxStrom"), s.EditMaxStrom_A);
    ReadSpin(QStringLiteral("Transfer_IncWert"), s.EditIncwert_T);
    ReadSpin(QStringLiteral("Transfer_StartWert"), s.EditStartwert_T);
    ReadSpin(QStringLiteral("Transfer_MaxStrom"), s.EditMaxStrom_T);
    ReadSpin(QStringLiteral("Transfer_Spannung"), s.EditSpannung_T);
}

void ReadChartSettings(TVK431State &s)
{
    ReadFlag(QStringLiteral("Transfer_abbrechen_STrom"), s.Transfer_abbrechen_STrom);
    ReadColor(QStringLiteral("FarbeCursor"), s.FarbeCursor);
    ReadColor(QStringLiteral("Farbeansteigend"), s.Farbeansteigend);
    ReadColor(QStringLiteral("Farbeabfallend"), s.Farbeabfallend);
    ReadColor(QStringLiteral("FarbeVSkala"), s.FarbeVSkala);
    ReadColor(QStringLiteral("FarbeVgSkala"), s.FarbeVgSkala);
    ReadColor(QStringLiteral("FarbeASkala"), s.FarbeASkala);
    ReadColor(QStringLiteral("FarbeTSkala"), s.FarbeTSkala);
    ReadColor(QStringLiteral("Farbescope"), s.Farbescope);
    ReadColor(QStringLiteral("FarbeWall"), s.FarbeWall);
    ReadFlag(QStringLiteral("Schussanzeige_manuell"), s.Schussanzeige_manuell);
    ReadFlag(QStringLiteral("Schussanzeige_oc"), s.Schussanzeige_oc);
    ReadFlag(QStringLiteral("Schussanzeige_tc"), s.Schussanzeige_tc);
    // Read after the series colours, so it decides the colour of the
    // characteristic values.
    ReadColor(QStringLiteral("FarbeaKennlinie"), s.ChartSeries[1].Color);
}

// Only the section is upper-cased, so section "Betriebsart" and key "MessbereichV" give
// "BETRIEBSART/MessbereichV", the form that EditedSettings uses.
QString SettingId(const TSettingText &t)
{
    return t.Section.toUpper() + u'/' + t.Key;
}

} // namespace

// The order matters: Kennliniennamenspeichern comes first because the series loop depends on it,
// MessbereichV copies VoltageRange once the tables are read, and SelectActiveRows runs last so
// that it sees every table and range.
void LoadMeasurementSettings(TVK431State &s)
{
    s.Kennliniennamenspeichern = IniReadBool(Betriebsart, QStringLiteral("Kennliniennamenspeichern"), false);

    // Without a stored path, the default is the data folder followed by today's date. The text is
    // trimmed before it is split.
    const QString lastPath = IniReadString(Programm, QStringLiteral("LetzterVersuchsPfad"),
                                           Datapath + u'/' + DateToYYYYMMDD(QDateTime::currentDateTime()))
                                 .trimmed();
    // The path is split at its last backslash into the test folder and the test name.
    SplitAtLastBackslash(lastPath, s.testpfad, s.editTestname);

    for (int i = 0; i < ChartSeriesCount; ++i) {
        TSeriesLook &series = s.ChartSeries[i];
        // Titles are read only when names are to be kept; otherwise the constructor's titles stay.
        // Colours are always read.
        if (s.Kennliniennamenspeichern)
            series.Title = IniReadString(Chart, QStringLiteral("Name_") + Two(i), series.Title);
        ReadColor(QStringLiteral("Farbe_") + Two(i), series.Color);
    }

    s.MaximalStrom = IniReadFloat(Betriebsart, QStringLiteral("MaximalStrom"), 5000);
    // The edits' change events must neither start the debounce nor send.
    s.LoadingValues = true;
    s.EditGateSpannung.SetValue(IniReadFloat(Betriebsart, QStringLiteral("Gatespannung"), s.EditGateSpannung.Value()));
    // These three edits are read as integers, with the edit's whole part as the default.
    s.EditGateStrom.SetValue(IniReadInteger(Betriebsart, QStringLiteral("GateStrom"), s.EditGateStrom.IntValue()));
    s.editlaststrom.SetValue(IniReadInteger(Betriebsart, QStringLiteral("LastStrom"), s.editlaststrom.IntValue()));
    s.editLastdauer.SetValue(IniReadInteger(Betriebsart, QStringLiteral("Lastdauer"), s.editLastdauer.IntValue()));
    s.IniWertebeiStart = IniReadBool(Betriebsart, QStringLiteral("IniWertebeiStart"), true);
    s.LoadingValues = false;

    ReadAcquisitionSettings();
    ReadProgramOptions(s);

    // Codes E0 to E9 get a placeholder text when their key is missing, so each error digit has
    // some text.
    for (int d = 0; d < 10; ++d)
        Fehlertexte[d] = IniReadString(QStringLiteral("Fehlercodes"), QStringLiteral("E%1").arg(d),
                                       QStringLiteral("Fehlertext_%1").arg(d));

    ReadComPort();
    s.KLSchar = IniReadBool(Programm, QStringLiteral("AutoTraceInc"), false);
    ReadSeriesValues(s);
    ReadChartSettings(s);

    for (int i = 0; i < int(Scale_A.size()); ++i)
        ReadScaleRow(QStringLiteral("Scale_A"), u'_' + Two(i), Scale_A[i]);
    // The range is limited to 0..3, so a stored 7 becomes 3 and -2 becomes 0. A missing key gives
    // 3.
    s.VoltageRange = std::clamp(IniReadInteger(Betriebsart, QStringLiteral("MessbereichV"), 3), 0, 3);
    for (int i = 0; i < int(Scale_V.size()); ++i)
        ReadScaleRow(QStringLiteral("Scale_V"), u'_' + Two(i), Scale_V[i]);
    // This is emitted once Scale_A, Scale_V and VoltageRange hold the file's values. Scale_Vg and
    // the ADC tables are read only after it.
    emit s.setUpTrackers();
    ReadScaleRow(QStringLiteral("Scale_Vg"), QString(), Scale_Vg);

    // The index bound is taken from each table's size, so every row's Scale stays inside its own
    // table.
    ReadAdcRows(QStringLiteral("ADC_A"), ADC_A, DC_A, int(Scale_A.size()) - 1);
    ReadAdcRows(QStringLiteral("ADC_V"), ADC_V, DC_V, int(Scale_V.size()) - 1);
    // The voltage range picker's item follows the range that was just read.
    s.MessbereichV = s.VoltageRange;

    // The gate ADC has a single row, so its keys carry no index and it has no Scale to clamp.
    const QString vg = QStringLiteral("ADC_VG");
    DC_VG = quint8(IniReadInteger(vg, QStringLiteral("DC"), DC_VG));
    ADC_VG.Fullrange = IniReadFloat(vg, QStringLiteral("Fullrange"), ADC_VG.Fullrange);
    ADC_VG.ADCrange = IniReadFloat(vg, QStringLiteral("ADCrange"), ADC_VG.ADCrange);
    ADC_VG.Offset = IniReadFloat(vg, QStringLiteral("Offset"), ADC_VG.Offset);
    ADC_VG.Offset_bin = IniReadInteger(vg, QStringLiteral("Offset_bin"), ADC_VG.Offset_bin);

    SelectActiveRows(s);
}

// The list's length and order depend on Kennliniennamenspeichern. Lists from two calls line up
// index by index only while that flag and the code's order stay the same.
QList<TSettingText> ExitSettingTexts(const TVK431State &s)
{
    QList<TSettingText> texts;
    const auto text = [&texts](const QString &section, const QString &key, const QString &value) {
        texts.append({section, key, value});
    };
    const auto number = [&text](const QString &section, const QString &key, int value) {
        text(section, key, QString::number(value));
    };
    const auto flag = [&text](const QString &section, const QString &key, bool value) {
        text(section, key, BoolToText(value));
    };
    // Decimal values always go to the Betriebsart section, formatted with two decimals.
    const auto decimal = [&text](const QString &key, double value) { text(Betriebsart, key, FloatToStrDec(2, value)); };

    for (int i = 0; i < ChartSeriesCount; ++i) {
        if (s.Kennliniennamenspeichern)
            text(Chart, QStringLiteral("Name_") + Two(i), s.ChartSeries[i].Title);
        number(Chart, QStringLiteral("Farbe_") + Two(i), s.ChartSeries[i].Color);
    }

    // Only part of what LoadMeasurementSettings reads is written here. Keys such as ADCResolution,
    // SampleTimeFaktor, Messpunkt_Offset and the port settings keep whatever the file holds.
    number(Betriebsart, QStringLiteral("TriggerOffset"), TriggerOffset);
    number(Betriebsart, QStringLiteral("TriggerMode"), TriggerMode);
    number(Betriebsart, QStringLiteral("Triggersource"), Triggersource);
    number(Betriebsart, QStringLiteral("SampleTime_ns"), int(SampleTime_ns));
    number(Betriebsart, QStringLiteral("Samplerate_Hz"), int(Samplerate_Hz));
    number(Betriebsart, QStringLiteral("Oversampling"), Oversampling);

    flag(Programm, QStringLiteral("SpeichernalsJPG"), s.SpeichernalsJPG);
    flag(Programm, QStringLiteral("UseCursor"), s.usecursor);

    number(Chart, QStringLiteral("FarbeCursor"), s.FarbeCursor);

    number(Betriebsart, QStringLiteral("Betriebsart"), BetriebsartNumber(s.GetBetriebsart()));
    flag(Betriebsart, QStringLiteral("Automatik_autoinc"), s.Autoinc_A);
    decimal(QStringLiteral("Automatik_IncWert"), s.EditIncwert_A.Value());
    decimal(QStringLiteral("Automatik_StartWert"), s.EditStartwert_A.Value());
    decimal(QStringLiteral("Automatik_MaxStrom"), s.EditMaxStrom_A.Value());
    decimal(QStringLiteral("Transfer_IncWert"), s.EditIncwert_T.Value());
    decimal(QStringLiteral("Transfer_StartWert"), s.EditStartwert_T.Value());
    decimal(QStringLiteral("Transfer_MaxStrom"), s.EditMaxStrom_T.Value());
    decimal(QStringLiteral("Transfer_Spannung"), s.EditSpannung_T.Value());
    number(Betriebsart, QStringLiteral("MessbereichV"), s.VoltageRange);

    flag(Programm, QStringLiteral("AutoTraceInc"), s.KLSchar);

    number(Chart, QStringLiteral("Farbeansteigend"), s.Farbeansteigend);
    number(Chart, QStringLiteral("Farbeabfallend"), s.Farbeabfallend);
    number(Chart, QStringLiteral("FarbeVSkala"), s.FarbeVSkala);
    number(Chart, QStringLiteral("FarbeVgSkala"), s.FarbeVgSkala);
    number(Chart, QStringLiteral("FarbeASkala"), s.FarbeASkala);
    number(Chart, QStringLiteral("FarbeTSkala"), s.FarbeTSkala);
    number(Chart, QStringLiteral("Farbescope"), s.Farbescope);
    number(Chart, QStringLiteral("FarbeWall"), s.FarbeWall);
    number(Chart, QStringLiteral("FarbeaKennlinie"), s.ChartSeries[1].Color);
    flag(Chart, QStringLiteral("Schussanzeige_manuell"), s.Schussanzeige_manuell);
    flag(Chart, QStringLiteral("Schussanzeige_oc"), s.Schussanzeige_oc);
    flag(Chart, QStringLiteral("Schussanzeige_tc"), s.Schussanzeige_tc);
    return texts;
}

QList<std::optional<QString>> ExitSettingsInFile(const TVK431State &s)
{
    QList<std::optional<QString>> values;
    ApplyUpdateIni();
    for (const TSettingText &t : ExitSettingTexts(s)) {
        // A missing key, or no settings file at all, gives nullopt. A key that the editor adds or
        // removes therefore counts as changed.
        if (SettingsFile && SettingsFile->ValueExists(t.Section, t.Key))
            values.append(SettingsFile->ReadString(t.Section, t.Key, QString()));
        else
            values.append(std::nullopt);
    }
    return values;
}

void KeepEditedSettings(TVK431State &s, const QList<std::optional<QString>> &before)
{
    const QList<TSettingText> texts = ExitSettingTexts(s);
    const QList<std::optional<QString>> after = ExitSettingsInFile(s);
    // The loop stops at the shortest of the three lists, so lists that do not match never index
    // out of range.
    for (qsizetype i = 0; i < texts.size() && i < before.size() && i < after.size(); ++i)
        if (after[i] != before[i])
            s.EditedSettings.insert(SettingId(texts[i]), texts[i].Text);
}

void SaveMeasurementSettings(const TVK431State &s)
{
    for (const TSettingText &t : ExitSettingTexts(s)) {
        const auto edited = s.EditedSettings.constFind(SettingId(t));
        // Example: the editor stores a new value while the window's text is "3". The key is
        // skipped while the text stays "3" and is written again once it becomes anything else.
        if (edited != s.EditedSettings.cend() && *edited == t.Text)
            continue;
        IniWriteString(t.Section, t.Key, t.Text);
    }
    // Without a settings file, nothing is flushed.
    if (SettingsFile)
        SettingsFile->Flush();
}
