#include "scoperecord.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vksim {

namespace {

constexpr double Zero = 32768.0;
constexpr double HalfSpan = 32767.5;

// Standard normal values for the noise, drawn once.
const std::vector<double> &NormalTable()
{
    static const std::vector<double> table = [] {
        std::vector<double> values(4096);
        std::uint64_t s = 0x9E3779B97F4A7C15ull;
        auto uniform = [&s] {
            s ^= s >> 12;
            s ^= s << 25;
            s ^= s >> 27;
            return (double((s * 2685821657736338717ull) >> 11) + 0.5) / 9007199254740992.0;
        };
        for (size_t i = 0; i + 1 < values.size(); i += 2) {
            const double r = std::sqrt(-2 * std::log(uniform()));
            const double a = 2 * 3.14159265358979323846 * uniform();
            values[i] = r * std::cos(a);
            values[i + 1] = r * std::sin(a);
        }
        return values;
    }();
    return table;
}

// Rounds to the nearest step of the resolution and clips to the codes that exist.
struct Quantiser {
    int shift = 4;
    int half = 8;
    int maxCode = 65520;

    explicit Quantiser(int bits)
        : shift(16 - std::clamp(bits, 8, 16)), half(shift > 0 ? 1 << (shift - 1) : 0), maxCode(65536 - (1 << shift))
    {
    }

    std::uint16_t operator()(int raw) const
    {
        const int r = std::clamp(raw, 0, 65535);
        return std::uint16_t(std::min(((r + half) >> shift) << shift, maxCode));
    }
};

// Raw value of an input voltage before noise, rounded; far outside the range it
// only needs to stay outside. (Truncation of a positive number is its floor,
// and much cheaper than a call to lround.)
int BaseValue(double volts, double gain)
{
    constexpr double Lift = 1e6;
    return int(std::clamp(Zero + volts * gain, -Lift, Lift) + Lift + 0.5) - int(Lift);
}

// Walks the pulse sample by sample with increasing indices: the gate's
// exponentials advance by one multiplication per step, the device model is only
// evaluated when its inputs have moved, and once the gate has settled the
// stretch up to the next edge of the load current is skipped altogether.
class Stepper {
public:
    Stepper(const PulseWaveform &w, std::uint32_t preTrigger, double sampleFrequency)
        : m_w(w), m_pre(preTrigger), m_fs(sampleFrequency), m_dt(1 / sampleFrequency),
          m_decay(w.gateTimeConstant() > 0 ? std::exp(-m_dt / w.gateTimeConstant()) : 1.0)
    {
    }

    DeviceSample At(std::uint32_t i)
    {
        if (i < m_steadyUntil)
            return m_last;
        const double t = (double(i) - m_pre) * m_dt;
        const double vg = Gate(t);
        const double forced = m_w.ForcedCurrent(t);
        // 0.1 mV of gate voltage moves Vce by far less than one raw step.
        if (forced != m_lastForced || std::abs(vg - m_lastVg) > 1e-4) {
            m_op = Operate(m_w.device(), forced, vg, SupplyVoltage);
            m_lastForced = forced;
            m_lastVg = vg;
        }
        m_last = {m_op.vce, m_op.ic, vg};
        if (m_e == 0)
            m_steadyUntil = SteadyUntil(t);
        return m_last;
    }

private:
    double Gate(double t)
    {
        const double tau = m_w.gateTimeConstant();
        const int phase = (tau <= 0 || t + GateLeadTime <= 0) ? 0 : (t < m_w.gateOffTime() ? 1 : 2);
        if (phase != m_phase) {
            m_phase = phase;
            m_e = phase == 1 ? std::exp(-(t + GateLeadTime) / tau)
                : phase == 2 ? std::exp(-(t - m_w.gateOffTime()) / tau) : 0;
        } else {
            m_e *= m_decay;
        }
        // A settled gate counts as settled; this also keeps the product out of denormals.
        if (m_e < 1e-12)
            m_e = 0;
        switch (phase) {
        case 1: return m_w.gateTarget() * (1 - m_e);
        case 2: return m_w.gateVoltageAtOff() * m_e;
        default: return 0;
        }
    }

    // First index at which something may move again after time t, with the
    // gate steady: the next edge of the load current or of the gate drive.
    std::uint32_t SteadyUntil(double t) const
    {
        const double rise = CurrentRiseTime;
        const double d = m_w.duration();
        if ((t >= 0 && t < rise) || (t >= d && t < d + rise))
            return 0; // the load current is moving
        const double edges[] = {-GateLeadTime, 0, rise, d, d + rise, m_w.gateOffTime()};
        for (double edge : edges) {
            // Motion starts right after an edge, so a sample on the edge is no steady one.
            if (t <= edge) {
                // A sample early rather than one late.
                const double index = std::floor(m_pre + edge * m_fs) - 1;
                return index > 0 ? std::uint32_t(std::min(index, 4294967295.0)) : 0;
            }
        }
        return UINT32_MAX;
    }

    const PulseWaveform &m_w;
    double m_pre, m_fs, m_dt, m_decay;
    int m_phase = -1;
    double m_e = 0;
    double m_lastForced = -1, m_lastVg = 0;
    OperatingPoint m_op;
    DeviceSample m_last;
    std::uint32_t m_steadyUntil = 0;
};

} // namespace

std::uint16_t RawSample(double volts, double sensitivity, int resolutionBits)
{
    return Quantiser(resolutionBits)(BaseValue(volts, HalfSpan / sensitivity));
}

void SynthesiseRecord(const RecordSpec &spec, const PulseWaveform *pulse, int range,
                      const std::array<std::uint16_t *, 3> &out)
{
    const Quantiser quantise(spec.resolutionBits);
    std::array<double, 3> gain{};
    for (size_t c = 0; c < 3; ++c)
        gain[c] = spec.sensitivity[c] > 0 ? HalfSpan / spec.sensitivity[c] : 0;
    // Whole raw steps of noise: the sum is rounded once less, which the noise hides.
    std::array<int, 4096> noise{};
    const std::vector<double> &normal = NormalTable();
    for (size_t k = 0; k < noise.size(); ++k)
        noise[k] = int(std::lround(spec.noiseCounts * normal[k]));
    std::uint64_t s = spec.seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;

    std::optional<Stepper> stepper;
    if (pulse)
        stepper.emplace(*pulse, spec.preTrigger, spec.sampleFrequency);

    const std::array<double, 3> factor = ScopeInputs({1, 1, 1}, range);
    std::array<double, 3> value{};
    std::array<int, 3> base = {int(Zero), int(Zero), int(Zero)};
    for (std::uint32_t i = 0; i < spec.length; ++i) {
        if (stepper) {
            const DeviceSample d = stepper->At(i);
            const std::array<double, 3> now = {d.vce, d.ic, d.vg};
            for (size_t c = 0; c < 3; ++c) {
                if (now[c] != value[c]) {
                    value[c] = now[c];
                    base[c] = BaseValue(now[c] * factor[c], gain[c]);
                }
            }
        }
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        const std::uint64_t r = s * 2685821657736338717ull;
        out[0][i] = quantise(base[0] + noise[(r >> 52) & 4095]);
        out[1][i] = quantise(base[1] + noise[(r >> 40) & 4095]);
        out[2][i] = quantise(base[2] + noise[(r >> 28) & 4095]);
    }
}

} // namespace vksim
