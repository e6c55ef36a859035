#include "chartsegments.h"

#include <algorithm>

namespace {

// No segment packs to this: it would join the cell (-1, -1) to itself.
constexpr quint64 Empty = ~quint64(0);
constexpr int FirstBits = 10;
// At most this many segments (a table of 2 MB): a curve that rarely repeats
// a segment gains nothing from more.
constexpr qsizetype MaxSize = qsizetype(1) << 17;

bool Packable(const TCell &c)
{
    return c.x >= -32768 && c.x < 32768 && c.y >= -32768 && c.y < 32768;
}

quint64 Pack(const TCell &c)
{
    return (quint64(quint16(c.x)) << 16) | quint64(quint16(c.y));
}

} // namespace

bool TSegmentSet::Insert(const TCell &a, const TCell &b)
{
    if (!Packable(a) || !Packable(b))
        return true;
    const quint64 pa = Pack(a), pb = Pack(b);
    const quint64 key = (std::min(pa, pb) << 32) | std::max(pa, pb);
    if (m_slots.empty())
        Grow();
    const quint64 mask = (quint64(1) << m_bits) - 1;
    for (quint64 i = (key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits);; i = (i + 1) & mask) {
        quint64 &slot = m_slots[i];
        if (slot == key)
            return false;
        if (slot != Empty)
            continue;
        if (m_size >= MaxSize)
            return true;
        slot = key;
        if (++m_size * 2 > qsizetype(m_slots.size()))
            Grow();
        return true;
    }
}

void TSegmentSet::Grow()
{
    std::vector<quint64> old;
    old.swap(m_slots);
    m_bits = old.empty() ? FirstBits : m_bits + 1;
    m_slots.assign(size_t(1) << m_bits, Empty);
    const quint64 mask = (quint64(1) << m_bits) - 1;
    for (const quint64 key : old) {
        if (key == Empty)
            continue;
        quint64 i = (key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits);
        while (m_slots[i] != Empty)
            i = (i + 1) & mask;
        m_slots[i] = key;
    }
}
