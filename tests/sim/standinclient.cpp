#include "standinclient.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>

#include <cmath>
#include <dlfcn.h>
#include <numeric>

StandInClient::StandInClient()
    : m_library(dlopen(VK_STANDIN, RTLD_NOW | RTLD_LOCAL))
{
}

StandInClient::~StandInClient()
{
    if (m_library)
        dlclose(m_library);
}

void *StandInClient::Symbol(const char *name) const
{
    return m_library ? dlsym(m_library, name) : nullptr;
}

Armed StandInClient::Arm(const Acquisition &a) const
{
    const StandInClient &c = *this;
    HS4CALL(c, ADC_Abort)();
    HS4CALL(c, SetTriggerSource)(4);
    HS4CALL(c, SetTriggerMode)(0);
    for (std::uint16_t ch = 1; ch <= 3; ++ch) {
        HS4CALL(c, SetAutoRanging)(ch, 0);
        HS4CALL(c, SetCoupling)(ch, 1);
        double s = a.sensitivity[ch - 1];
        HS4CALL(c, SetSensitivity)(ch, &s);
        HS4CALL(c, SetDcLevel)(ch, 1.0);
    }
    std::uint32_t rate = std::min(a.sampleRate, HS4CALL(c, GetMaxSampleFrequency)());
    HS4CALL(c, SetSampleFrequency)(&rate);
    // Reads back the frequency in force, which can be below the one asked for, so dt and the
    // sample counts follow the real rate.
    rate = HS4CALL(c, GetSampleFrequency)();
    const double dt = 1e9 / rate;
    // Samples after the trigger, capped at 250000. With the defaults, 50 MHz gives dt = 20 ns, and
    // 10 ms / 20 ns = 500000, capped to 250000. Then pre = 25000, the record is 2 * 25000 + 250000
    // = 300000 and the post samples are 275000.
    const auto n = std::min<std::uint32_t>(std::uint32_t(std::nearbyint(a.sampleTimeNs / dt)), 250000);
    const auto pre = std::uint32_t(std::nearbyint(double(std::int64_t(n) * a.triggerOffset) / 100));
    HS4CALL(c, SetPostSamples)(0);
    HS4CALL(c, SetRecordLength)(2 * pre + n);
    HS4CALL(c, SetPostSamples)(n + pre);
    const std::uint32_t length = HS4CALL(c, GetRecordLength)();
    std::uint8_t bits = a.resolution;
    HS4CALL(c, SetResolution)(bits);
    HS4CALL(c, GetResolution)(&bits);
    return {length, pre, rate, HS4CALL(c, ADC_Start)() == 0};
}

bool StandInClient::WaitReady(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (HS4CALL(*this, ADC_Ready)() == 1)
            return true;
        QThread::msleep(2);
    }
    return false;
}

std::vector<std::uint16_t> StandInClient::Read(std::uint16_t channel, std::uint32_t length) const
{
    // A guard beyond the record shows a write past its end.
    std::vector<std::uint16_t> buffer(length + 16, 0xABCD);
    HS4CALL(*this, ADC_GetDataCh)(channel, buffer.data());
    for (size_t i = length; i < buffer.size(); ++i)
        if (buffer[i] != 0xABCD)
            qFatal("ADC_GetDataCh wrote past the record");
    buffer.resize(length);
    return buffer;
}

double Mean(const std::vector<std::uint16_t> &v, size_t from, size_t to)
{
    return std::accumulate(v.begin() + from, v.begin() + to, 0.0) / double(to - from);
}

double StdDev(const std::vector<std::uint16_t> &v, size_t from, size_t to)
{
    const double m = Mean(v, from, to);
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += (v[i] - m) * (v[i] - m);
    return std::sqrt(sum / double(to - from));
}

size_t IndexAt(const Armed &a, double us)
{
    // For example, 100 µs at 50 MHz with 2000 pre-trigger samples gives 2000 + 5000 = 7000.
    return size_t(a.preTrigger + std::llround(us * 1e-6 * a.sampleRate));
}
