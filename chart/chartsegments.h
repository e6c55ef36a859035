#pragma once
// The segments of a curve that are drawn already, so that a curve which
// passes between the same two pixels again and again (a noisy curve at rest
// spread over several pixels) hands each such segment to the painter once.
// A segment lights the same pixels in either direction, so a pair of cells
// is kept without its direction.

#include "chartthinning.h"

#include <vector>

class TSegmentSet {
public:
    // Records the segment between two different cells; false when it was
    // recorded before. Segments with an end far outside any device, and new
    // segments once the set is full, are never recorded: each of them counts
    // as new every time.
    bool Insert(const TCell &a, const TCell &b);

private:
    void Grow();

    std::vector<quint64> m_slots; // open addressing; Empty marks a free slot
    qsizetype m_size = 0;
    int m_bits = 0;
};
