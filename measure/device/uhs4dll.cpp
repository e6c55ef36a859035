#include "uhs4dll.h"

#include "shotrecord.h"
#include "vk431ranges.h"
#include "vk431state.h"

#include "znlib_notify.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_translate.h"
#include "znlib_vars.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <dlfcn.h>
#include <optional>

void *ScopeLibrary = nullptr;
bool ScopeInitialised = false;
std::array<void *, ScopeFunctionCount> ScopeEntries{};
quint32 ScopeSerialNumber = 0;
quint32 ScopeCalibrationDate = 0;
std::array<quint8, 160> AvailableResolutions{};
std::array<quint8, 160> AvailableSensitivities{};
std::array<std::array<quint16, SampleBufferSize>, 3> SampleBuffer{};
qint32 RecordLength = 0;
qint32 PreTriggerSamples = 0;
quint32 SamplerateInForce_Hz = 50000000;
double MeasWindowLow = 0;
double MeasWindowHigh = 0;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// A driver function with its argument and result kinds.
template <typename R, typename... P>
struct Driver {
    ScopeFunction id;
};

constexpr Driver<u16, u32 *> dGetCalibrationDate{fnGetCalibrationDate};
constexpr Driver<u16, u32 *> dGetSerialNumber{fnGetSerialNumber};
constexpr Driver<u16, u16> dSetInstrumentConfig{fnSetInstrumentConfig};
constexpr Driver<u16, u8> dSetMeasureMode{fnSetMeasureMode};
constexpr Driver<u16, void *> dGetAvailableResolutions{fnGetAvailableResolutions};
constexpr Driver<u16, void *> dGetAvailableSensitivities{fnGetAvailableSensitivities};
constexpr Driver<u16> dADC_Abort{fnADC_Abort};
constexpr Driver<u16, u8> dSetTriggerSource{fnSetTriggerSource};
constexpr Driver<u16, u8> dSetTriggerMode{fnSetTriggerMode};
constexpr Driver<u16, u16, u8> dSetAutoRanging{fnSetAutoRanging};
constexpr Driver<u16, u16, u8> dSetCoupling{fnSetCoupling};
constexpr Driver<u16, u16, double *> dSetSensitivity{fnSetSensitivity};
constexpr Driver<u16, u16, double> dSetDcLevel{fnSetDcLevel};
constexpr Driver<u32> dGetMaxSampleFrequency{fnGetMaxSampleFrequency};
constexpr Driver<u16, u32 *> dSetSampleFrequency{fnSetSampleFrequency};
constexpr Driver<u32> dGetSampleFrequency{fnGetSampleFrequency};
constexpr Driver<u16, u32> dSetPostSamples{fnSetPostSamples};
constexpr Driver<u16, u32> dSetRecordLength{fnSetRecordLength};
constexpr Driver<u32> dGetRecordLength{fnGetRecordLength};
constexpr Driver<u16, u8> dSetResolution{fnSetResolution};
constexpr Driver<u16, u8 *> dGetResolution{fnGetResolution};
constexpr Driver<u16> dADC_Start{fnADC_Start};
constexpr Driver<u16> dADC_Running{fnADC_Running};
constexpr Driver<u16> dADC_Ready{fnADC_Ready};
constexpr Driver<u16, u16, u16 *> dADC_GetDataCh{fnADC_GetDataCh};

// Calls through the entry-point table; nothing when the library lacks the function.
template <typename R, typename... P, typename... A>
std::optional<R> Call(Driver<R, P...> d, A... args)
{
    const auto fn = reinterpret_cast<R (*)(P...)>(ScopeEntries[d.id]);
    if (!fn)
        return std::nullopt;
    return fn(static_cast<P>(args)...);
}

void *OpenLibrary(const QString &path)
{
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

// The application folder first, then the program's folder, then the
// system's library path.
void *LoadDriverLibrary(const QString &name)
{
    if (QFileInfo(name).isAbsolute())
        return OpenLibrary(name);
    for (const QString &folder : {AppPath, QCoreApplication::applicationDirPath()}) {
        const QString path = QDir(folder).filePath(name);
        if (!folder.isEmpty() && QFileInfo::exists(path))
            if (void *handle = OpenLibrary(path))
                return handle;
    }
    return OpenLibrary(name);
}

void ShowScopeIdentity()
{
    const quint32 date = ScopeCalibrationDate;
    Notify({TNoticeKind::NoticeMsg, QStringLiteral("HS4 sn: %1 Cal.date: %2.%3.%4")
                                        .arg(ScopeSerialNumber)
                                        .arg(date & 0xFF)
                                        .arg((date >> 8) & 0xFF)
                                        .arg(date >> 16)});
}

} // namespace

void LoadScopeFunctions()
{
    for (int i = 0; i < ScopeFunctionCount; ++i)
        ScopeEntries[i] = ScopeLibrary ? dlsym(ScopeLibrary, DriverFunctions[i].Name) : nullptr;
}

bool InitScope()
{
    ScopeInitialised = false;
    try {
        const QString name = IniReadString(QStringLiteral("Programm"), QStringLiteral("Handyscope_dll"),
                                           QStringLiteral("libhs4.so"));
        ScopeLibrary = LoadDriverLibrary(name);
        if (!ScopeLibrary) {
            Notify({TNoticeKind::ErrorMsg, TranslateText(name + QStringLiteral(" nicht gefunden")), 0, true});
            return ScopeInitialised;
        }
        // A library without this function is no driver: it stays uninitialised.
        const auto init = reinterpret_cast<u16 (*)(u16)>(dlsym(ScopeLibrary, "InitInstrument"));
        const u16 status = init ? init(0) : u16(0xFFFF);
        if (status == 0) {
            ScopeInitialised = true;
            ScopeEntries[fnGetCalibrationDate] = dlsym(ScopeLibrary, "GetCalibrationDate");
            ScopeEntries[fnGetSerialNumber] = dlsym(ScopeLibrary, "GetSerialNumber");
            u32 date = 0, serial = 0;
            if (Call(dGetCalibrationDate, &date))
                ScopeCalibrationDate = date;
            if (Call(dGetSerialNumber, &serial))
                ScopeSerialNumber = serial;
            LoadScopeFunctions();
        } else if (status == 1) {
            Notify({TNoticeKind::ErrorMsg, TranslateText(QStringLiteral("HS4 nicht gefunden")), 0, true});
        }
        if (ScopeInitialised) {
            Call(dSetInstrumentConfig, 0);
            Call(dSetMeasureMode, 7);
            Call(dGetAvailableResolutions, AvailableResolutions.data());
            Call(dGetAvailableSensitivities, AvailableSensitivities.data());
            if (DebugModus)
                ShowScopeIdentity();
        }
    } catch (...) {
        return false;
    }
    return ScopeInitialised;
}

void AbortScope()
{
    if (ScopeInitialised)
        Call(dADC_Abort);
}

bool StartAcquisition(const TVK431State &s)
{
    if (!ScopeInitialised)
        return false;
    // A lacking function is skipped; the arming then counts as failed and
    // the acquisition is not started.
    bool complete = true;
    const auto need = [&complete](const auto &result) {
        complete = complete && result.has_value();
        return result;
    };
    try {
        need(Call(dADC_Abort));
        need(Call(dSetTriggerSource, Triggersource));
        need(Call(dSetTriggerMode, TriggerMode));
        for (u16 c = 1; c <= 3; ++c)
            need(Call(dSetAutoRanging, c, 0));
        need(Call(dSetCoupling, 1, Coupling_V));
        need(Call(dSetCoupling, 2, Coupling_A));
        need(Call(dSetCoupling, 3, Coupling_VG));
        double sensV = s.ActiveADC_V.ADCrange, sensA = s.ActiveADC_A.ADCrange, sensG = ActiveADC_VG.ADCrange;
        need(Call(dSetSensitivity, 1, &sensV));
        need(Call(dSetSensitivity, 2, &sensA));
        need(Call(dSetSensitivity, 3, &sensG));
        need(Call(dSetDcLevel, 1, double(DC_V)));
        need(Call(dSetDcLevel, 2, double(DC_A)));
        need(Call(dSetDcLevel, 3, double(DC_VG)));

        if (const auto max = need(Call(dGetMaxSampleFrequency)); max && Samplerate_Hz > *max)
            Samplerate_Hz = *max;
        // The setting keeps the rate asked for: asking again for the rate in
        // force can step the instrument down to its next lower rate.
        u32 requested = Samplerate_Hz;
        need(Call(dSetSampleFrequency, &requested));
        SamplerateInForce_Hz = Samplerate_Hz;
        if (const auto inForce = need(Call(dGetSampleFrequency)))
            SamplerateInForce_Hz = *inForce;

        const double dt = 1e9 / double(SamplerateInForce_Hz); // ns per sample
        const qint64 n = std::min<qint64>(RoundHalfEven(double(SampleTime_ns) / dt), 250000);
        PreTriggerSamples = qint32(RoundHalfEven(double(n * qint64(TriggerOffset)) / 100));
        need(Call(dSetPostSamples, 0));
        need(Call(dSetRecordLength, u32(2 * qint64(PreTriggerSamples) + n)));
        need(Call(dSetPostSamples, u32(n + PreTriggerSamples)));
        if (const auto length = need(Call(dGetRecordLength)))
            RecordLength = qint32(*length);

        need(Call(dSetResolution, ADCResolution));
        need(Call(dGetResolution, &ADCResolution));

        // The buffers hold no more than this; a longer record is never read.
        if (!complete || RecordLength < 0 || RecordLength > SampleBufferSize)
            return false;
        const auto started = Call(dADC_Start);
        return started && *started == 0;
    } catch (...) {
        return false;
    }
}

ScopeState GetScopeState()
{
    if (!ScopeInitialised)
        return ScopeState::Offline;
    if (Call(dADC_Running).value_or(0) != 1)
        return ScopeState::Online;
    return Call(dADC_Ready).value_or(0) == 1 ? ScopeState::Daten : ScopeState::Aktiv;
}

bool ReadShot(TSchuss &Shot, const TVK431State &s)
{
    if (!ScopeInitialised)
        return false;
    if (Oversampling < 1)
        Oversampling = 1;
    if (Call(dADC_Running).value_or(0) != 1 || Call(dADC_Ready).value_or(0) != 1)
        return false;
    // The driver writes the whole record: never into buffers too small for it.
    if (!ScopeEntries[fnADC_GetDataCh] || RecordLength < 0 || RecordLength > SampleBufferSize)
        return false;
    for (u16 c = 1; c <= 3; ++c)
        Call(dADC_GetDataCh, c, SampleBuffer[c - 1].data());

    TRecordInput in;
    for (int c = 0; c < 3; ++c)
        in.Raw[c] = SampleBuffer[c].data();
    in.RecordLength = RecordLength;
    in.PreTriggerSamples = PreTriggerSamples;
    in.Samplerate_Hz = SamplerateInForce_Hz;
    in.Oversampling = Oversampling;
    in.RowV = s.ActiveADC_V;
    in.RowA = s.ActiveADC_A;
    in.RowVG = ActiveADC_VG;
    in.WindowLow = MeasWindowLow;
    in.WindowHigh = MeasWindowHigh;
    return EvaluateRecord(in, Shot);
}
