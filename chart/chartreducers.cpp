/*
 * Thins a curve's cells before they are joined into segments. TSampleFeeder maps samples to cells
 * and keeps the current 2 x 2 run itself, handing finished runs to TBlockReducer. Each stage
 * passes its cells to the next through Push, and the chain ends at TCellCollector, which appends
 * the cells and records where each piece ends. StartPiece goes down the chain before a piece's
 * cells and Flush after them, each stage first emitting what it still holds. Push drops a cell
 * equal to the one it pushed just before within the piece.
 */
#include "chartreducers.h"

#include <algorithm>
#include <bit>
#include <cmath>

void TCellStage::StartPiece()
{
    // Forgets the last pushed cell so that a piece's first cell is never dropped as a repeat of
    // the last piece's end, then passes the start on down the chain.
    m_pushed = false;
    m_next.StartPiece();
}

void TCellStage::Push(const TCell &cell)
{
    if (m_pushed && m_lastPushed == cell)
        return;
    m_pushed = true;
    m_lastPushed = cell;
    m_next.Add(cell);
}

void TCellCollector::Add(const TCell &cell)
{
    // Only a repeat within the current piece is dropped: m_start is where the piece began, so a
    // piece may begin with the cell the previous piece ended on.
    if (m_curve.cells.size() > m_start && m_curve.cells.constLast() == cell)
        return;
    m_curve.cells.append(cell);
}

void TCellCollector::Flush()
{
    // pieceEnds holds, for each piece, the index one past its last cell; a piece that added
    // nothing records its own start index.
    m_curve.pieceEnds.append(m_curve.cells.size());
}

void TRunReducer::StartPiece()
{
    m_open = false;
    TCellStage::StartPiece();
}

void TRunReducer::Add(const TCell &c)
{
    // Strict comparisons keep the first cell reached at each extreme, and m_seq records when each
    // extreme was reached so that Emit can keep their order.
    if (m_open && Key(c) == Key(m_first)) {
        m_last = c;
        ++m_seq;
        if (Value(c) < Value(m_min)) {
            m_min = c;
            m_minAt = m_seq;
        } else if (Value(c) > Value(m_max)) {
            m_max = c;
            m_maxAt = m_seq;
        }
        return;
    }
    Emit();
    m_open = true;
    m_first = m_min = m_max = m_last = c;
    m_seq = m_minAt = m_maxAt = 0;
}

void TRunReducer::Emit()
{
    if (!m_open)
        return;
    m_open = false;
    Push(m_first);
    // Extremes go out in the order they were reached. Example: column 5 with rows 3, 7, 1, 4 has
    // its max at step 1 and its min at step 2, giving (5,3), (5,7), (5,1), (5,4). Repeats, as when
    // an extreme is the first cell, fall out in Push.
    if (m_minAt < m_maxAt) {
        Push(m_min);
        Push(m_max);
    } else {
        Push(m_max);
        Push(m_min);
    }
    Push(m_last);
}

void TRunReducer::Flush()
{
    Emit();
    FlushNext();
}

void TOutsideReducer::StartPiece()
{
    m_open = false;
    TCellStage::StartPiece();
}

int TOutsideReducer::Sides(const TCell &c) const
{
    // A slanted segment may light a cell next to its ends; two cells keep clear of that.
    constexpr qint64 Margin = 2;
    // The bits are 1 for beyond left, 2 for right, 4 for top and 8 for bottom; zero means near
    // enough to the visible cells to be kept.
    return (c.x < m_visible.left - Margin ? 1 : 0) | (c.x > m_visible.right + Margin ? 2 : 0)
        | (c.y < m_visible.top - Margin ? 4 : 0) | (c.y > m_visible.bottom + Margin ? 8 : 0);
}

void TOutsideReducer::Add(const TCell &c)
{
    const int sides = Sides(c);
    // The run goes on while the cell lies beyond an edge that every cell of the run lies beyond.
    // Example: a run with sides 5 (left and top) that takes a top-only cell narrows to 4, and a
    // later left-only cell then ends it.
    if (m_open && (m_sides & sides)) {
        m_sides &= sides;
        m_last = c;
        return;
    }
    Emit();
    // Cells near the visible cells go straight on; they have already closed any open outside run.
    if (sides) {
        m_open = true;
        m_sides = sides;
        m_first = m_last = c;
    } else {
        Push(c);
    }
}

void TOutsideReducer::Emit()
{
    if (!m_open)
        return;
    m_open = false;
    Push(m_first);
    Push(m_last);
}

void TOutsideReducer::Flush()
{
    Emit();
    FlushNext();
}

void TBlockReducer::StartPiece()
{
    m_open = false;
    TCellStage::StartPiece();
}

void TBlockReducer::Add(const TCell &c)
{
    // A cell that would widen the run past 2 x 2 cells ends it and starts a new run with itself.
    if (m_open && m_run.Take(c))
        return;
    if (m_open)
        Emit(m_run);
    m_open = true;
    m_run.Start(c);
}

void TBlockReducer::Flush()
{
    if (m_open)
        Emit(m_run);
    m_open = false;
    FlushNext();
}

namespace {

// For each step bit, the two codes it joins.
const std::array<unsigned, 36> &StepCodes()
{
    // Inverts BlockStepBit over the 36 pairs a < b, so a step bit's index gives back the two codes
    // it joins; the table is built once, on first use.
    static const std::array<unsigned, 36> codes = [] {
        std::array<unsigned, 36> c{};
        for (int a = 0; a < 9; ++a)
            for (int b = a + 1; b < 9; ++b)
                c[std::countr_zero(BlockStepBit(a, b))] = (1u << a) | (1u << b);
        return c;
    }();
    return codes;
}

} // namespace

void TBlockReducer::Emit(const TBlockRun &run)
{
    if (run.steps == 0) { // a run of one cell, the usual case of a curve in motion
        Push(TCell{run.ax, run.ay});
        return;
    }
    // The cells the run visited, its first one (code 4) first.
    unsigned visited = (1u << 4) | (1u << run.lastCode);
    for (quint64 rest = run.steps; rest; rest &= rest - 1)
        visited |= StepCodes()[std::countr_zero(rest)];
    int codes[4] = {};
    m_count = 0;
    // Code 4 comes first so that m_cells[0] is the run's first cell, where the walk starts; a 2 x
    // 2 block holds at most four cells, which bounds codes and m_cells.
    for (const int code : {4, 0, 1, 2, 3, 5, 6, 7, 8}) {
        if (visited & (1u << code)) {
            codes[m_count] = code;
            m_cells[m_count++] = TCell{run.ax + code / 3 - 1, run.ay + code % 3 - 1};
        }
    }
    // The same steps as bit a * 4 + b for local indices a < b, together with the local index of
    // the last cell.
    m_localSteps = 0;
    int last = 0;
    for (int a = 0; a < m_count; ++a) {
        if (codes[a] == run.lastCode)
            last = a;
        for (int b = a + 1; b < m_count; ++b) {
            if (run.steps & BlockStepBit(codes[a], codes[b]))
                m_localSteps |= 1u << (a * 4 + b);
        }
    }
    // Every taken step is walked over: from the current cell to its nearer end, then across it.
    // Each move is a step the run took, and the walk finishes at the last cell. Example: cells
    // (0,0), (1,0), (1,1), with steps 0-1 and 1-2, push (0,0), (1,0), (1,1).
    int at = 0;
    Push(m_cells[0]);
    for (int a = 0; a < m_count; ++a) {
        for (int b = a + 1; b < m_count; ++b) {
            if (!(m_localSteps & (1u << (a * 4 + b))))
                continue;
            // Take the step from whichever of its ends is nearer.
            const bool fromA = Distance(at, a) <= Distance(at, b);
            at = Walk(at, fromA ? a : b);
            at = Walk(at, fromA ? b : a);
        }
    }
    Walk(at, last);
}

int TBlockReducer::Distance(int from, int to, int *next) const
{
    // Breadth-first search over at most four cells joined by the run's steps. A cell that is not
    // reached keeps distance -1, and *next, set only for distance above 0, is the first cell after
    // from on a shortest path.
    auto linked = [this](int u, int v) { return (m_localSteps >> (u < v ? u * 4 + v : v * 4 + u)) & 1u; };
    int distance[4] = {-1, -1, -1, -1};
    int previous[4] = {-1, -1, -1, -1};
    int queue[4], head = 0, tail = 0;
    distance[from] = 0;
    queue[tail++] = from;
    while (head < tail) {
        const int u = queue[head++];
        for (int v = 0; v < m_count; ++v) {
            if (v != u && distance[v] < 0 && linked(u, v)) {
                distance[v] = distance[u] + 1;
                previous[v] = u;
                queue[tail++] = v;
            }
        }
    }
    if (next && distance[to] > 0) {
        int v = to;
        while (previous[v] != from)
            v = previous[v];
        *next = v;
    }
    return distance[to];
}

int TBlockReducer::Walk(int from, int to)
{
    while (from != to) {
        int next = to;
        // A cell with no path from here stops the walk where it is.
        if (Distance(from, to, &next) < 0)
            return from;
        Push(m_cells[next]);
        from = next;
    }
    return from;
}

namespace {

// Below 1e9 a coordinate fits in int, so int(px) is defined.
constexpr double IntPixel = 1e9; // the chunks use 32-bit cells below this
constexpr int Chunk = 256;

} // namespace

void TSampleFeeder::Feed(const double *x, const double *y, qsizetype from, qsizetype to, const TPixelMap &map)
{
    int cx[Chunk], cy[Chunk];
    for (qsizetype i = from; i < to; i += Chunk) {
        const int n = int(std::min<qsizetype>(Chunk, to - i));
        // Map the chunk in a loop the compiler can run on several values at once.
        bool plain = true;
        for (int k = 0; k < n; ++k) {
            // Adding 0.5 and then flooring rounds a half up. int() truncates towards zero, and
            // subtracting 1 where that landed above the value turns it into a floor: -2.3
            // truncates to -2, which is above it, so the cell is -3.
            const double px = map.ax * (x[i + k] - map.x0) + map.bx + 0.5;
            const double py = map.ay * (y[i + k] - map.y0) + map.by + 0.5;
            // Fails for values that are not finite, too.
            const bool inRange = std::fabs(px) < IntPixel && std::fabs(py) < IntPixel;
            plain = plain && inRange;
            const int tx = inRange ? int(px) : 0;
            const int ty = inRange ? int(py) : 0;
            cx[k] = tx - int(double(tx) > px);
            cy[k] = ty - int(double(ty) > py);
        }
        if (!plain) {
            // Points far away or not to be drawn: one by one.
            ForEachSampleCell(x, y, i, i + n, map, [this](const TCell &c) { Take(c); }, [this] { Break(); });
            continue;
        }
        // The fast path needs thinning and an open run; the chunk's bounds are widened by the
        // run's bounds.
        if (m_thin && m_inRun) {
            int loX = cx[0], hiX = cx[0], loY = cy[0], hiY = cy[0];
            for (int k = 1; k < n; ++k) {
                loX = std::min(loX, cx[k]), hiX = std::max(hiX, cx[k]);
                loY = std::min(loY, cy[k]), hiY = std::max(hiY, cy[k]);
            }
            const qint64 minX = std::min<qint64>(m_run.minX, loX), maxX = std::max<qint64>(m_run.maxX, hiX);
            const qint64 minY = std::min<qint64>(m_run.minY, loY), maxY = std::max<qint64>(m_run.maxY, hiY);
            if (maxX - minX <= 1 && maxY - minY <= 1) {
                // The whole chunk stays in the run's block: gather its steps.
                m_run.minX = minX, m_run.maxX = maxX, m_run.minY = minY, m_run.maxY = maxY;
                // The codes first, then the steps between neighbours: no step
                // waits for the one before it.
                int codes[Chunk + 1];
                codes[0] = m_run.lastCode;
                // ox and oy are the cell with code 0, so the codes match TBlockRun::Take, and
                // codes[0] is the run's current last cell; equal neighbouring codes add no bit.
                const int ox = int(m_run.ax) - 1, oy = int(m_run.ay) - 1;
                for (int k = 0; k < n; ++k)
                    codes[k + 1] = (cx[k] - ox) * 3 + (cy[k] - oy);
                quint64 steps = m_run.steps;
                for (int k = 0; k < n; ++k)
                    steps |= BlockStepTable[codes[k]][codes[k + 1]];
                m_run.steps = steps;
                m_run.lastCode = codes[n];
                continue;
            }
        }
        // A chunk that leaves the block goes cell by cell.
        for (int k = 0; k < n; ++k)
            Take(TCell{cx[k], cy[k]});
    }
    // Each call ends with a break, so pieces never join across calls.
    Break();
}

void TSampleFeeder::Take(const TCell &c)
{
    // Without thinning each cell goes straight to the collector, with StartPiece sent down the
    // chain once per piece.
    if (!m_thin) {
        if (!m_inPiece) {
            m_blocks.StartPiece();
            m_inPiece = true;
        }
        m_collector.Add(c);
        return;
    }
    if (m_inRun) {
        if (m_run.Take(c))
            return;
        const TCell from = m_run.Last();
        // A step along a column or row stays in the piece even when it was
        // taken before: the run stages join it with its neighbours.
        const bool isNew = m_drawn.Insert(from, c);
        // A new step, or one along a column or row, ends only the run: the piece goes on with a
        // run that starts at c.
        if (isNew || from.x == c.x || from.y == c.y) {
            EndRun();
            m_inRun = true;
            m_run.Start(c);
        } else {
            // A slanted step taken before ends the piece; c is kept so that the next new step can
            // start from it.
            EndPiece();
            m_havePrevious = true;
            m_previous = c;
        }
        return;
    }
    // No piece open: the first cell after a break starts one; after a step
    // taken before, only the next new step does.
    if (!m_havePrevious) {
        StartPiece(c);
    } else if (!(c == m_previous)) {
        // A new step starts a piece at m_previous. c mostly joins that run; if it cannot, the
        // one-cell run is emitted and c starts the next run.
        if (m_drawn.Insert(m_previous, c)) {
            StartPiece(m_previous);
            if (!m_run.Take(c)) {
                EndRun();
                m_inRun = true;
                m_run.Start(c);
            }
        } else {
            // A step taken before only moves the starting point on.
            m_previous = c;
        }
    }
}

void TSampleFeeder::StartPiece(const TCell &c)
{
    m_blocks.StartPiece();
    m_inPiece = true;
    m_inRun = true;
    m_run.Start(c);
    m_havePrevious = false;
}

void TSampleFeeder::EndRun()
{
    if (m_inRun)
        m_blocks.Emit(m_run);
    m_inRun = false;
}

void TSampleFeeder::EndPiece()
{
    // Ending twice flushes once, so repeated breaks add no empty pieces.
    if (!m_inPiece)
        return;
    EndRun();
    m_blocks.Flush();
    m_inPiece = false;
}

void TSampleFeeder::Break()
{
    EndPiece();
    // Forgetting the previous cell makes the next cell start a piece at once.
    m_havePrevious = false;
}
