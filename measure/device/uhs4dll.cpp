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
QString ScopeLibraryName;
TScopeResult ScopeStartResult{TScopeFault::NotInitialised};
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

// The function being called, to name the one that raises.
ScopeFunction CurrentCall = fnInitInstrument;

// A driver function with its argument and result kinds. Only functions
// marked as called in the driver table may be called: the start-up and the
// driver check judge a library by that mark.
template <typename R, typename... P>
struct Driver {
    ScopeFunction id;
    consteval Driver(ScopeFunction f)
        : id(f)
    {
        if (!DriverFunctions[f].Called)
            throw "a function the program calls must be marked as called";
    }
};

constexpr Driver<u16, u16> dInitInstrument{fnInitInstrument};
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
    CurrentCall = d.id;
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

// Why the binding is not initialised, for a step that needs it.
TScopeResult Unavailable()
{
    return ScopeStartResult.Ok() ? TScopeResult{TScopeFault::NotInitialised} : ScopeStartResult;
}

TScopeResult Missing(ScopeFunction f)
{
    return {TScopeFault::FunctionMissing, f};
}

// Loading, looking up and initialising; a library that lacks a function the
// program calls is not initialised, so nothing of it is ever half used.
TScopeResult StartScope()
{
    ScopeLibraryName = IniReadString(QStringLiteral("Programm"), QStringLiteral("Handyscope_dll"),
                                     QStringLiteral("libhs4.so"));
    ScopeLibrary = LoadDriverLibrary(ScopeLibraryName);
    LoadScopeFunctions();
    if (!ScopeLibrary)
        return {TScopeFault::LibraryMissing};
    if (const QList<ScopeFunction> missing = MissingScopeFunctions(); !missing.isEmpty())
        return Missing(missing.first());
    const u16 status = *Call(dInitInstrument, 0);
    if (status != 0)
        return {TScopeFault::Refused, fnInitInstrument, status};
    u32 date = 0, serial = 0;
    Call(dGetCalibrationDate, &date);
    Call(dGetSerialNumber, &serial);
    ScopeCalibrationDate = date;
    ScopeSerialNumber = serial;
    Call(dSetInstrumentConfig, 0);
    Call(dSetMeasureMode, 7);
    Call(dGetAvailableResolutions, AvailableResolutions.data());
    Call(dGetAvailableSensitivities, AvailableSensitivities.data());
    // Started only once every call of the start has returned: a library
    // that raised on the way is never used half started.
    ScopeInitialised = true;
    if (DebugModus)
        ShowScopeIdentity();
    return {};
}

QString FunctionName(ScopeFunction f)
{
    return QString::fromLatin1(DriverFunctions[f].Name);
}

// "Treiberfunktion X fehlt", or the missing ones counted with the first few.
QString MissingFunctionsText(ScopeFunction fallback)
{
    QList<ScopeFunction> missing = MissingScopeFunctions();
    if (missing.isEmpty())
        missing << fallback;
    if (missing.size() == 1)
        return TranslateText(QStringLiteral("Treiberfunktion")) + u' ' + FunctionName(missing.first()) + u' ' +
               TranslateText(QStringLiteral("fehlt"));
    constexpr int Named = 4;
    QStringList names;
    for (ScopeFunction f : missing.mid(0, Named))
        names << FunctionName(f);
    if (missing.size() > Named)
        names << QStringLiteral("…");
    return QString::number(missing.size()) + u' ' + TranslateText(QStringLiteral("Treiberfunktionen")) + u' ' +
           TranslateText(QStringLiteral("fehlen")) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

} // namespace

void LoadScopeFunctions()
{
    for (int i = 0; i < ScopeFunctionCount; ++i)
        ScopeEntries[i] = ScopeLibrary ? dlsym(ScopeLibrary, DriverFunctions[i].Name) : nullptr;
}

QList<ScopeFunction> MissingScopeFunctions()
{
    QList<ScopeFunction> missing;
    for (int i = 0; i < ScopeFunctionCount; ++i)
        if (DriverFunctions[i].Called && !ScopeEntries[i])
            missing << ScopeFunction(i);
    return missing;
}

TScopeResult InitScope()
{
    ScopeInitialised = false;
    try {
        ScopeStartResult = StartScope();
    } catch (...) {
        ScopeStartResult = {TScopeFault::Raised, CurrentCall};
    }
    // The message stays until another replaces it: the program cannot measure.
    if (!ScopeStartResult)
        Notify({TNoticeKind::ErrorMsg, ScopeFaultText(ScopeStartResult), 0, true});
    return ScopeStartResult;
}

void AbortScope()
{
    if (ScopeInitialised)
        Call(dADC_Abort);
}

TScopeResult StartAcquisition(const TVK431State &s)
{
    if (!ScopeInitialised)
        return Unavailable();
    // Nothing is armed halfway: every call of the shot's road must be there.
    if (const QList<ScopeFunction> missing = MissingScopeFunctions(); !missing.isEmpty())
        return Missing(missing.first());
    try {
        Call(dADC_Abort);
        Call(dSetTriggerSource, Triggersource);
        Call(dSetTriggerMode, TriggerMode);
        for (u16 c = 1; c <= 3; ++c)
            Call(dSetAutoRanging, c, 0);
        Call(dSetCoupling, 1, Coupling_V);
        Call(dSetCoupling, 2, Coupling_A);
        Call(dSetCoupling, 3, Coupling_VG);
        double sensV = s.ActiveADC_V.ADCrange, sensA = s.ActiveADC_A.ADCrange, sensG = ActiveADC_VG.ADCrange;
        Call(dSetSensitivity, 1, &sensV);
        Call(dSetSensitivity, 2, &sensA);
        Call(dSetSensitivity, 3, &sensG);
        Call(dSetDcLevel, 1, double(DC_V));
        Call(dSetDcLevel, 2, double(DC_A));
        Call(dSetDcLevel, 3, double(DC_VG));

        if (const auto max = Call(dGetMaxSampleFrequency); max && Samplerate_Hz > *max)
            Samplerate_Hz = *max;
        // The setting keeps the rate asked for: asking again for the rate in
        // force can step the instrument down to its next lower rate.
        u32 requested = Samplerate_Hz;
        Call(dSetSampleFrequency, &requested);
        SamplerateInForce_Hz = Call(dGetSampleFrequency).value_or(Samplerate_Hz);

        const double dt = 1e9 / double(SamplerateInForce_Hz); // ns per sample
        const qint64 n = std::min<qint64>(RoundHalfEven(double(SampleTime_ns) / dt), 250000);
        PreTriggerSamples = qint32(RoundHalfEven(double(n * qint64(TriggerOffset)) / 100));
        Call(dSetPostSamples, 0);
        Call(dSetRecordLength, u32(2 * qint64(PreTriggerSamples) + n));
        Call(dSetPostSamples, u32(n + PreTriggerSamples));
        RecordLength = qint32(Call(dGetRecordLength).value_or(0));

        Call(dSetResolution, ADCResolution);
        Call(dGetResolution, &ADCResolution);

        // The buffers hold no more than this; a longer record is never read.
        if (RecordLength < 0 || RecordLength > SampleBufferSize)
            return {TScopeFault::RecordTooLong, fnGetRecordLength, RecordLength};
        const u16 started = Call(dADC_Start).value_or(u16(0xFFFF));
        if (started != 0)
            return {TScopeFault::Refused, fnADC_Start, started};
        return {};
    } catch (...) {
        return {TScopeFault::Raised, CurrentCall};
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

TScopeResult ReadShot(TSchuss &Shot, const TVK431State &s)
{
    if (!ScopeInitialised)
        return Unavailable();
    if (Oversampling < 1)
        Oversampling = 1;
    try {
        for (ScopeFunction f : {fnADC_Running, fnADC_Ready, fnADC_GetDataCh})
            if (!ScopeEntries[f])
                return Missing(f);
        if (*Call(dADC_Running) != 1 || *Call(dADC_Ready) != 1)
            return {TScopeFault::NotReady, fnADC_Ready};
        // The driver writes the whole record: never into buffers too small for it.
        if (RecordLength < 0 || RecordLength > SampleBufferSize)
            return {TScopeFault::RecordTooLong, fnGetRecordLength, RecordLength};
        for (u16 c = 1; c <= 3; ++c)
            Call(dADC_GetDataCh, c, SampleBuffer[c - 1].data());
    } catch (...) {
        return {TScopeFault::Raised, CurrentCall};
    }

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
    // Without a point in the measuring window the means are those of the
    // first point; the record still counts as read.
    EvaluateRecord(in, Shot);
    return {};
}

QString ScopeFaultText(const TScopeResult &r)
{
    const QString library = ScopeLibraryName + QStringLiteral(":<BR>");
    const QString name = FunctionName(r.Function);
    switch (r.Why) {
    case TScopeFault::None:
        return {};
    case TScopeFault::NotInitialised:
    case TScopeFault::NotReady:
        return TranslateText(QStringLiteral("Oszilloskop nicht bereit"));
    case TScopeFault::LibraryMissing:
        return TranslateText(ScopeLibraryName + QStringLiteral(" nicht gefunden"));
    case TScopeFault::FunctionMissing:
        return library + MissingFunctionsText(r.Function);
    case TScopeFault::Refused:
        // The instrument is not connected: the driver's own word for it.
        if (r.Function == fnInitInstrument && r.Status == 1)
            return TranslateText(QStringLiteral("HS4 nicht gefunden"));
        return library + name + TranslateText(QStringLiteral(" meldet Status ")) + QString::number(r.Status);
    case TScopeFault::RecordTooLong:
        return library + name + TranslateText(QStringLiteral(" meldet ")) + QString::number(r.Status) +
               TranslateText(QStringLiteral(" Werte je Kanal, höchstens ")) + QString::number(SampleBufferSize);
    case TScopeFault::Raised:
        return library + name + TranslateText(QStringLiteral(" löst einen Fehler aus"));
    }
    return {};
}
