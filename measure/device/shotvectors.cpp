/*
 * Runs the block loops of point forming with AVX2 when the processor has it, as the portable steps
 * would, eight 32-bit points per register. WidePoints converts the three channels either straight
 * from the newest sample or from a boxcar running sum built from a prefix sum of
 * newest-minus-oldest steps. The sums carry the raw offset base inside the registers, and it is
 * taken out again on return. WideTimesAndOverflow fills the times and ORs the overflow marks.
 * Elsewhere the flag is false and both functions do nothing.
 */
#include "shotvectors.h"

#include "shotrecord.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

bool UseWideVectors = [] {
    // __builtin_cpu_supports needs the processor data that __builtin_cpu_init fills, which a
    // static initializer cannot take for granted.
    __builtin_cpu_init(); // this runs before main
    return bool(__builtin_cpu_supports("avx2"));
}();

namespace {

// One channel in the vector registers.
struct ChannelRegs {
    const quint16 *newest;
    const quint16 *oldest;
    double *out;
    __m256d factor;
    __m256d offset;
    __m256i base;
    // Every lane holds the same value, the running sum plus base, so one addition gives the
    // point's sum with its offsets.
    __m256i carry; // the running sum with the raw offsets
};

__attribute__((target("avx2"))) inline __m256i LoadEight(const quint16 *samples)
{
    // Reads sixteen bytes unaligned and zero-extends the eight samples to 32-bit lanes.
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(samples)));
}

// offset + factor * raw for eight points.
__attribute__((target("avx2"))) inline void StoreEight(__m256i raw, __m256d factor, __m256d offset, double *out)
{
    // The 32-bit lanes convert to double exactly, four at a time, so the products match the
    // portable ones.
    const __m256d low = _mm256_cvtepi32_pd(_mm256_castsi256_si128(raw));
    const __m256d high = _mm256_cvtepi32_pd(_mm256_extracti128_si256(raw, 1));
    _mm256_storeu_pd(out, _mm256_add_pd(offset, _mm256_mul_pd(factor, low)));
    _mm256_storeu_pd(out + 4, _mm256_add_pd(offset, _mm256_mul_pd(factor, high)));
}

__attribute__((target("avx2"))) inline void SampleEight(const ChannelRegs &ch, qint32 k)
{
    StoreEight(_mm256_add_epi32(LoadEight(ch.newest + k), ch.base), ch.factor, ch.offset, ch.out + k);
}

// With the steps' running total P over the eight points (newest minus
// oldest sample), point k's sum is carry + P[k] + its oldest sample, and
// the carry moves on by P[7].
__attribute__((target("avx2"))) inline void BoxcarEight(ChannelRegs &ch, qint32 k)
{
    // The byte shifts act within each 128-bit half, so two steps give each half its own prefix
    // sum; lane 3 added to the upper half joins them. With every step 1: 1,2,3,4,1,2,3,4, then
    // 1..8.
    const __m256i upperHalf = _mm256_set_epi32(-1, -1, -1, -1, 0, 0, 0, 0);
    const __m256i oldest = LoadEight(ch.oldest + k);
    __m256i total = _mm256_sub_epi32(LoadEight(ch.newest + k), oldest);
    total = _mm256_add_epi32(total, _mm256_slli_si256(total, 4)); // within each half
    total = _mm256_add_epi32(total, _mm256_slli_si256(total, 8));
    total = _mm256_add_epi32(total,
                             _mm256_and_si256(_mm256_permutevar8x32_epi32(total, _mm256_set1_epi32(3)), upperHalf));
    StoreEight(_mm256_add_epi32(_mm256_add_epi32(ch.carry, total), oldest), ch.factor, ch.offset, ch.out + k);
    ch.carry = _mm256_add_epi32(ch.carry, _mm256_permutevar8x32_epi32(total, _mm256_set1_epi32(7)));
}

__attribute__((target("avx2"))) ChannelRegs Load(const TWideChannel &c)
{
    // Base is folded in once here; NarrowSums ensures sum plus base fits 32 bits.
    return {c.newest,
            c.oldest,
            c.out,
            _mm256_set1_pd(c.factor),
            _mm256_set1_pd(c.offset),
            _mm256_set1_epi32(c.base),
            _mm256_set1_epi32(c.carry + c.base)};
}

} // namespace

// The three channels side by side, each in registers of its own.
__attribute__((target("avx2"))) void WidePoints(std::array<TWideChannel, 3> &channels, bool boxcar, qint32 points)
{
    ChannelRegs v = Load(channels[0]), a = Load(channels[1]), g = Load(channels[2]);
    // Without a boxcar a point is just its newest sample plus base.
    if (!boxcar) {
        for (qint32 k = 0; k < points; k += 8) {
            SampleEight(v, k);
            SampleEight(a, k);
            SampleEight(g, k);
        }
        return;
    }
    // Points is a whole number of 16-point blocks, so the eight-point steps end exactly at it.
    for (qint32 k = 0; k < points; k += 8) {
        BoxcarEight(v, k);
        BoxcarEight(a, k);
        BoxcarEight(g, k);
    }
    // Every lane is equal, so lane 0 minus base gives the plain sum the portable steps continue
    // from.
    channels[0].carry = _mm256_cvtsi256_si32(v.carry) - channels[0].base;
    channels[1].carry = _mm256_cvtsi256_si32(a.carry) - channels[1].base;
    channels[2].carry = _mm256_cvtsi256_si32(g.carry) - channels[2].base;
}

// Plain loops over whole blocks, which the compiler turns into wide vector
// instructions here.
__attribute__((target("avx2"))) void WideTimesAndOverflow(double first, double delta, const quint16 *newestV,
                                                          const quint16 *newestA, double *time, qint32 points,
                                                          bool &overV, bool &overA)
{
    // Marks collect per position over all blocks and are reduced once at the end; overV and overA
    // are only ever set, never cleared.
    quint16 hitsV[ShotBlock] = {}, hitsA[ShotBlock] = {};
    for (qint32 p = 0; p < points; p += ShotBlock) {
        const double from = first + double(p);
        for (qint32 k = 0; k < ShotBlock; ++k)
            time[p + k] = (from + double(k)) * delta;
        for (qint32 k = 0; k < ShotBlock; ++k)
            hitsV[k] |= quint16(newestV[p + k] > OverflowLimit);
        for (qint32 k = 0; k < ShotBlock; ++k)
            hitsA[k] |= quint16(newestA[p + k] > OverflowLimit);
    }
    for (qint32 k = 0; k < ShotBlock; ++k) {
        overV = overV || hitsV[k];
        overA = overA || hitsA[k];
    }
}

#else

bool UseWideVectors = false;

void WidePoints(std::array<TWideChannel, 3> &, bool, qint32) {}
void WideTimesAndOverflow(double, double, const quint16 *, const quint16 *, double *, qint32, bool &, bool &) {}

#endif
