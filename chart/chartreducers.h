#pragma once
// The stages of the pixel thinning. Cells flow through a chain of stages,
// each of which leaves the pixels that the joined cells light unchanged (see
// chartthinning.h): a stage hands on the cells it keeps, without repeating a
// cell, and a piece of the curve ends with Flush.

#include "chartsegments.h"
#include "chartthinning.h"

#include <QVector>
#include <algorithm>
#include <array>

class TCellSink {
public:
    virtual ~TCellSink() = default;
    virtual void StartPiece() = 0;
    virtual void Add(const TCell &cell) = 0;
    virtual void Flush() = 0;
};

// A stage that hands its cells on to the next one.
class TCellStage : public TCellSink {
public:
    explicit TCellStage(TCellSink &next) : m_next(next) {}
    void StartPiece() override;

protected:
    void Push(const TCell &cell);
    void FlushNext() { m_next.Flush(); }

private:
    TCellSink &m_next;
    bool m_pushed = false;
    TCell m_lastPushed;
};

// The end of the chain: the cells and where each piece ends.
class TCellCollector final : public TCellSink {
public:
    explicit TCellCollector(TPixelCurve &curve) : m_curve(curve) {}
    void StartPiece() override { m_start = m_curve.cells.size(); }
    void Add(const TCell &cell) override;
    void Flush() override;

private:
    TPixelCurve &m_curve;
    qsizetype m_start = 0;
};

// Runs of consecutive cells in one column (or row): first, extremes, last.
class TRunReducer final : public TCellStage {
public:
    TRunReducer(TCellSink &next, bool byColumn) : TCellStage(next), m_byColumn(byColumn) {}
    void StartPiece() override;
    void Add(const TCell &cell) override;
    void Flush() override;

private:
    void Emit();
    qint64 Key(const TCell &c) const { return m_byColumn ? c.x : c.y; }
    qint64 Value(const TCell &c) const { return m_byColumn ? c.y : c.x; }

    const bool m_byColumn;
    bool m_open = false;
    TCell m_first, m_min, m_max, m_last;
    qsizetype m_seq = 0, m_minAt = 0, m_maxAt = 0;
};

// Runs of consecutive cells beyond one edge of the visible cells: first and last.
class TOutsideReducer final : public TCellStage {
public:
    TOutsideReducer(TCellSink &next, const TCellRect &visible) : TCellStage(next), m_visible(visible) {}
    void StartPiece() override;
    void Add(const TCell &cell) override;
    void Flush() override;

private:
    void Emit();
    int Sides(const TCell &c) const;

    const TCellRect m_visible;
    bool m_open = false;
    int m_sides = 0;
    TCell m_first, m_last;
};

// The bit of the step between two cells of a block run (codes 0..8), the
// same in both directions: one bit for each of the 36 pairs.
constexpr quint64 BlockStepBit(int a, int b)
{
    const int low = a < b ? a : b, high = a < b ? b : a;
    return quint64(1) << (low * 9 + high - (low + 1) * (low + 2) / 2);
}

inline constexpr auto BlockStepTable = [] {
    std::array<std::array<quint64, 9>, 9> bits{};
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b)
            bits[a][b] = a == b ? 0 : BlockStepBit(a, b);
    return bits;
}();

// A run of consecutive cells inside one block of 2 x 2 cells, kept as codes
// 0..8 around its first cell (code 4) and the steps taken between them.
struct TBlockRun {
    qint64 ax = 0, ay = 0;                         // the first cell
    qint64 minX = 0, maxX = 0, minY = 0, maxY = 0; // the cells so far
    int lastCode = 4;
    quint64 steps = 0;

    void Start(const TCell &c)
    {
        ax = minX = maxX = c.x;
        ay = minY = maxY = c.y;
        lastCode = 4;
        steps = 0;
    }

    TCell Last() const { return TCell{ax + lastCode / 3 - 1, ay + lastCode % 3 - 1}; }

    // Takes the cell into the run when the run stays inside 2 x 2 cells.
    bool Take(const TCell &c)
    {
        const qint64 loX = std::min(minX, c.x), hiX = std::max(maxX, c.x);
        const qint64 loY = std::min(minY, c.y), hiY = std::max(maxY, c.y);
        if (hiX - loX > 1 || hiY - loY > 1)
            return false;
        minX = loX, maxX = hiX, minY = loY, maxY = hiY;
        const int code = int(c.x - ax + 1) * 3 + int(c.y - ay + 1);
        steps |= BlockStepTable[lastCode][code];
        lastCode = code;
        return true;
    }
};

// Runs of consecutive cells inside one block of 2 x 2 cells: a walk from the
// first to the last cell over exactly the steps the run took.
class TBlockReducer final : public TCellStage {
public:
    explicit TBlockReducer(TCellSink &next) : TCellStage(next) {}
    void StartPiece() override;
    void Add(const TCell &cell) override;
    void Flush() override;
    // Hands on a run made elsewhere (the hot loop keeps its run in registers).
    void Emit(const TBlockRun &run);

private:
    int Distance(int from, int to, int *next = nullptr) const;
    int Walk(int from, int to);

    bool m_open = false;
    TBlockRun m_run;
    // While emitting: the run's cells and their steps by local index.
    TCell m_cells[4];
    int m_count = 0;
    unsigned m_localSteps = 0;
};

// Feeds the samples into the chain. It maps them to cells a chunk at a time
// and follows the first runs of 2 x 2 cells itself: while a whole chunk stays
// inside the run's block, as a curve at rest mostly does, only the steps
// between its cells are gathered. Ends of runs go on to the block stage.
// A slanted step out of a run that was taken before lights no new pixel:
// the piece ends before it, and the next step not taken before starts a new
// one. (Steps along a column or row stay in their piece, where the run stages
// join them.)
class TSampleFeeder {
public:
    // Without thinning, the cells go straight to the collector (the stages
    // stay empty and only pass the pieces on).
    TSampleFeeder(TBlockReducer &blocks, TCellCollector &collector, bool thin)
        : m_blocks(blocks), m_collector(collector), m_thin(thin)
    {
    }
    void Feed(const double *x, const double *y, qsizetype from, qsizetype to, const TPixelMap &map);

private:
    void Take(const TCell &cell);
    void StartPiece(const TCell &cell);
    void EndPiece();
    void Break();
    void EndRun();

    TBlockReducer &m_blocks;
    TCellCollector &m_collector;
    const bool m_thin;
    bool m_inPiece = false;
    bool m_inRun = false;
    TBlockRun m_run;
    // Between pieces: the last cell, from which the next new step starts.
    bool m_havePrevious = false;
    TCell m_previous;
    TSegmentSet m_drawn;
};
