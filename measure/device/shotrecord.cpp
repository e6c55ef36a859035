#include "shotrecord.h"

#include "shotvectors.h"
#include "vk431state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

constexpr qint32 Block = ShotBlock;

// Sized exactly to the shot's point count. An array that the chart still
// shares is replaced rather than copied; one of the right size is reused.
template <typename T>
T *Sized(QList<T> &values, qsizetype count)
{
    if (!values.isDetached())
        values = QList<T>();
    values.resize(count);
    return values.data();
}

// The same for an array that the chart may hold from one shot to the next:
// a held array becomes the spare, and the spare takes its place once nobody
// else holds it, so that a shot shown after every read goes back and forth
// between two arrays instead of allocating (and faulting in) a new one each
// time. An array nobody held needs no spare.
double *Refilled(TChartValues &values, TChartValues &spare, qsizetype count)
{
    if (values.isDetached()) {
        spare = TChartValues();
    } else if (spare.isDetached()) {
        values.swap(spare);
    } else {
        spare = values;
        values = TChartValues();
    }
    values.resize(count);
    return values.data();
}

// The points of a record: per channel a running sum of the raw samples over
// the boxcar, one addition and one subtraction per sample whatever its
// width, converted with the channel's row; the time of each point; the
// overflow test on the newest sample of each point. Points are formed in
// blocks of a fixed size, so that the compiler turns the work inside a block
// into vector instructions; the last points of a record that fill no whole
// block take the same steps one by one.
template <typename Sum>
class PointMaker {
public:
    PointMaker(const TRecordInput &in, qint32 os, const std::array<double *, 4> &out)
        : m_os(os)
        , m_out(out)
        , m_first(qint64(os) - 1 - in.PreTriggerSamples)
        , m_delta(1000.0 / double(in.Samplerate_Hz))
    {
        const AdcRange *rows[3] = {&in.RowV, &in.RowA, &in.RowVG};
        for (int c = 0; c < 3; ++c) {
            m_raw[c] = in.Raw[c];
            m_newest[c] = in.Raw[c] + os - 1;
            // The raw offset of every sample in the boxcar, added once per point.
            m_base[c] = Sum(qint64(os) * (qint64(rows[c]->Offset_bin) - 32768));
            // The factor 2 * Fullrange / 65535 per raw step, over the boxcar width.
            m_factor[c] = rows[c]->Fullrange * 2 / 65535 / os;
            m_offset[c] = rows[c]->Offset;
            m_carry[c] = 0;
            for (qint32 j = 0; j < os - 1; ++j)
                m_carry[c] += m_raw[c][j];
        }
    }

    void Run(qint32 count)
    {
        qint32 p = 0;
        if constexpr (std::is_same_v<Sum, qint32>) {
            if (UseWideVectors) {
                p = count / Block * Block;
                std::array<TWideChannel, 3> channels;
                for (int c = 0; c < 3; ++c)
                    channels[c] = {m_newest[c], m_raw[c], m_out[c], m_base[c], m_factor[c], m_offset[c], m_carry[c]};
                WidePoints(channels, m_os > 1, p);
                for (int c = 0; c < 3; ++c)
                    m_carry[c] = channels[c].carry;
                WideTimesAndOverflow(double(m_first), m_delta, m_newest[0], m_newest[1], m_out[3], p, m_overV,
                                     m_overA);
            }
        }
        for (; p + Block <= count; p += Block)
            Step<true>(p, Block);
        Step<false>(p, count - p);
    }
    // The gate channel has no overflow test.
    bool OverflowV() const { return m_overV || Any(m_above[0]); }
    bool OverflowA() const { return m_overA || Any(m_above[1]); }

private:
    static bool Any(const quint16 (&marks)[Block])
    {
        return std::any_of(marks, marks + Block, [](quint16 mark) { return mark != 0; });
    }

    // Points p .. p + n - 1; n is Block in a whole block.
    template <bool Whole>
    void Step(qint32 p, qint32 n)
    {
        const qint32 points = Whole ? Block : n;
        if (Whole && m_os == 1) {
            for (int c = 0; c < 3; ++c)
                for (qint32 k = 0; k < Block; ++k)
                    m_sums[c][k] = m_newest[c][p + k];
        } else if (Whole) {
            RunningSums(p);
        } else {
            for (qint32 k = 0; k < points; ++k)
                for (int c = 0; c < 3; ++c) {
                    m_carry[c] += m_newest[c][p + k];
                    m_sums[c][k] = m_carry[c];
                    m_carry[c] -= m_raw[c][p + k];
                }
        }
        for (int c = 0; c < 3; ++c) {
            double *out = m_out[c] + p;
            const Sum base = m_base[c];
            const double factor = m_factor[c], offset = m_offset[c];
            for (qint32 k = 0; k < points; ++k)
                out[k] = offset + factor * double(m_sums[c][k] + base);
        }
        // A point is timed at its newest sample. Locals throughout: the
        // compiler need not fear that the stores overlap what they read.
        double *time = m_out[3] + p;
        const double first = double(m_first + p); // whole numbers: the sums below are exact
        const double delta = m_delta;
        for (qint32 k = 0; k < points; ++k)
            time[k] = (first + double(k)) * delta;
        quint16 hits[2][Block];
        for (int c = 0; c < 2; ++c)
            for (qint32 k = 0; k < points; ++k)
                hits[c][k] = quint16(m_newest[c][p + k] > OverflowLimit);
        for (int c = 0; c < 2; ++c)
            for (qint32 k = 0; k < points; ++k)
                m_above[c][k] |= hits[c][k];
    }

    void RunningSums(qint32 p)
    {
        Sum step[3][Block]; // what each point adds to the sum for the next
        for (int c = 0; c < 3; ++c)
            for (qint32 k = 0; k < Block; ++k)
                step[c][k] = Sum(m_newest[c][p + k]) - Sum(m_raw[c][p + k]);
        // The three channels' sums side by side, each one addition per point.
        const quint16 *newV = m_newest[0] + p, *newA = m_newest[1] + p, *newG = m_newest[2] + p;
        Sum carryV = m_carry[0], carryA = m_carry[1], carryG = m_carry[2];
        for (qint32 k = 0; k < Block; ++k) {
            m_sums[0][k] = carryV + newV[k];
            m_sums[1][k] = carryA + newA[k];
            m_sums[2][k] = carryG + newG[k];
            carryV += step[0][k];
            carryA += step[1][k];
            carryG += step[2][k];
        }
        m_carry[0] = carryV;
        m_carry[1] = carryA;
        m_carry[2] = carryG;
    }

    qint32 m_os;
    std::array<double *, 4> m_out; // V, A, VG, time
    qint64 m_first;                // sample index of point 0 counted from the trigger
    double m_delta;                // ms per sample
    const quint16 *m_raw[3];
    const quint16 *m_newest[3];
    Sum m_base[3];
    double m_factor[3];
    double m_offset[3];
    Sum m_carry[3];
    Sum m_sums[3][Block];
    quint16 m_above[2][Block] = {}; // marks of samples above the overflow limit
    bool m_overV = false;           // found by the wide vector steps
    bool m_overA = false;
};

// 32-bit sums when every sum of a boxcar with its raw offsets fits them.
bool NarrowSums(const TRecordInput &in, qint32 os)
{
    for (const AdcRange *row : {&in.RowV, &in.RowA, &in.RowVG}) {
        const qint64 base = qint64(os) * (qint64(row->Offset_bin) - 32768);
        if (qint64(os) * 65535 + std::max<qint64>(base, 0) > std::numeric_limits<qint32>::max() ||
            base < std::numeric_limits<qint32>::min())
            return false;
    }
    return true;
}

template <typename Sum>
void FormPoints(const TRecordInput &in, qint32 os, qint32 count, const std::array<double *, 4> &out, TSchuss &Shot)
{
    PointMaker<Sum> maker(in, os, out);
    maker.Run(count);
    Shot.OverflowV = maker.OverflowV();
    Shot.OverflowA = maker.OverflowA();
}

} // namespace

bool EvaluateRecord(const TRecordInput &in, TSchuss &Shot)
{
    const qint32 os = std::max<qint32>(in.Oversampling, 1);
    const qint32 count = in.RecordLength >= os ? in.RecordLength - os + 1 : 0;
    Shot.OverflowV = false;
    Shot.OverflowA = false;
    Shot.MesspunktIndex = 0;
    Shot.Count = count;
    double *vce = Refilled(Shot.VceValues, Shot.SpareValues[0], count);
    double *ic = Refilled(Shot.IcValues, Shot.SpareValues[1], count);
    double *vg = Refilled(Shot.VgValues, Shot.SpareValues[2], count);
    double *time = Refilled(Shot.TimeValues, Shot.SpareValues[3], count);
    Sized(Shot.PointColors, count);
    if (count == 0)
        return false;

    if (NarrowSums(in, os))
        FormPoints<qint32>(in, os, count, {vce, ic, vg, time}, Shot);
    else
        FormPoints<qint64>(in, os, count, {vce, ic, vg, time}, Shot);

    // The points strictly inside the measuring window. The times rise with
    // the index, so the window is one run of points.
    const double delta = 1000.0 / double(in.Samplerate_Hz);
    qint32 low = 0, high = count;
    if (delta > 0 && std::isfinite(delta)) {
        low = qint32(std::upper_bound(time, time + count, in.WindowLow) - time);
        high = qint32(std::lower_bound(time + low, time + count, in.WindowHigh) - time);
    }
    double winV = 0, winA = 0, winG = 0;
    qint64 winP = 0, winN = 0;
    for (qint32 p = low; p < high; ++p) {
        if (in.WindowLow < time[p] && time[p] < in.WindowHigh) {
            ++winN;
            winA += ic[p];
            winV += vce[p];
            winG += vg[p];
            winP += p;
        }
    }
    Shot.Ic = ic[0];
    Shot.Vce = vce[0];
    Shot.Vg = vg[0];
    Shot.LastTime = time[count - 1];
    if (winN == 0)
        return false;
    Shot.MesspunktIndex = qint32(RoundHalfEven(double(winP) / double(winN)));
    Shot.Ic = winA / double(winN);
    Shot.Vce = winV / double(winN);
    Shot.Vg = winG / double(winN);
    return true;
}
