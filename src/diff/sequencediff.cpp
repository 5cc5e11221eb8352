#include "diff/sequencediff.h"

#include <algorithm>

namespace velnora::diff {

namespace {

struct Range
{
    qsizetype a0, a1, b0, b1;
};

class PatienceDiff
{
public:
    PatienceDiff(std::span<const quint32> left, std::span<const quint32> right, quint32 idCount,
                 DiffControl *control)
        : m_left(left)
        , m_right(right)
        , m_leftCount(idCount, 0)
        , m_rightCount(idCount, 0)
        , m_rightPosition(idCount, 0)
        , m_control(control)
    {
    }

    std::vector<Hunk> run()
    {
        // Ranges wait on a stack rather than in recursion: nested gaps can be as deep as the input.
        std::vector<Range> pending{{0, qsizetype(m_left.size()), 0, qsizetype(m_right.size())}};
        std::vector<Range> gaps;
        while (!pending.empty()) {
            if (m_control && m_control->cancel.load(std::memory_order_relaxed))
                return {};
            const Range range = pending.back();
            pending.pop_back();
            gaps.clear();
            split(range, &gaps);
            // Last gap first, so the stack hands them out in order and hunks come out sorted.
            for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap)
                pending.push_back(*gap);
        }
        return merged();
    }

private:
    void settle(qsizetype leftItems)
    {
        m_settled += leftItems;
        if (m_control)
            m_control->leftDone.store(m_settled, std::memory_order_relaxed);
    }

    void emit(qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1)
    {
        m_hunks.push_back({a0, a1 - a0, b0, b1 - b0});
        settle(a1 - a0);
    }

    // Settles what it can of range and leaves the gaps still to diff in *gaps.
    void split(Range r, std::vector<Range> *gaps)
    {
        const qsizetype begin = r.a0;
        while (r.a0 < r.a1 && r.b0 < r.b1 && m_left[r.a0] == m_right[r.b0]) {
            ++r.a0;
            ++r.b0;
        }
        while (r.a1 > r.a0 && r.b1 > r.b0 && m_left[r.a1 - 1] == m_right[r.b1 - 1]) {
            --r.a1;
            --r.b1;
        }
        settle(r.a0 - begin);
        if (r.a0 == r.a1 || r.b0 == r.b1) {
            if (r.a0 != r.a1 || r.b0 != r.b1)
                emit(r.a0, r.a1, r.b0, r.b1);
            return;
        }

        for (qsizetype a = r.a0; a < r.a1; ++a)
            ++m_leftCount[m_left[a]];
        for (qsizetype b = r.b0; b < r.b1; ++b) {
            ++m_rightCount[m_right[b]];
            m_rightPosition[m_right[b]] = b;
        }
        m_anchors.clear();
        for (qsizetype a = r.a0; a < r.a1; ++a) {
            const quint32 id = m_left[a];
            if (m_leftCount[id] == 1 && m_rightCount[id] == 1)
                m_anchors.push_back({a, m_rightPosition[id]});
        }
        for (qsizetype a = r.a0; a < r.a1; ++a)
            m_leftCount[m_left[a]] = 0;
        for (qsizetype b = r.b0; b < r.b1; ++b)
            m_rightCount[m_right[b]] = 0;

        if (m_anchors.empty()) {
            myers(r);
            return;
        }
        const std::vector<Anchor> chain = longestIncreasingRun();
        qsizetype a = r.a0;
        qsizetype b = r.b0;
        for (const Anchor &anchor : chain) {
            if (anchor.a > a || anchor.b > b)
                gaps->push_back({a, anchor.a, b, anchor.b});
            a = anchor.a + 1;
            b = anchor.b + 1;
        }
        if (r.a1 > a || r.b1 > b)
            gaps->push_back({a, r.a1, b, r.b1});
        // Anchors are settled now; what lies in the gaps is settled when they are diffed.
        settle(qsizetype(chain.size()));
    }

    struct Anchor
    {
        qsizetype a;
        qsizetype b;
    };

    // The anchors come in left order; patience sorting finds the longest run whose right
    // positions increase too.
    std::vector<Anchor> longestIncreasingRun() const
    {
        std::vector<qsizetype> pileTops; // index into m_anchors of each pile's top
        std::vector<qsizetype> previous(m_anchors.size(), -1);
        for (qsizetype i = 0; i < qsizetype(m_anchors.size()); ++i) {
            const qsizetype b = m_anchors[i].b;
            const auto pile =
                std::lower_bound(pileTops.begin(), pileTops.end(), b,
                                 [this](qsizetype top, qsizetype value) { return m_anchors[top].b < value; });
            if (pile != pileTops.begin())
                previous[i] = *(pile - 1);
            if (pile == pileTops.end())
                pileTops.push_back(i);
            else
                *pile = i;
        }
        std::vector<Anchor> chain;
        for (qsizetype i = pileTops.empty() ? -1 : pileTops.back(); i >= 0; i = previous[i])
            chain.push_back(m_anchors[i]);
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

    void myers(const Range &r)
    {
        const qsizetype n = r.a1 - r.a0;
        const qsizetype m = r.b1 - r.b0;
        const qsizetype limit = std::min<qsizetype>(n + m, maxMyersCost);
        constexpr qsizetype invalid = -1;
        // The furthest x on each diagonal k = x - y after each round d, diagonals -d..d at k + d;
        // kept for the walk back. A diagonal no path reaches inside the grid holds invalid.
        std::vector<std::vector<qsizetype>> rounds;
        // The step into diagonal k in round d: from the diagonal above (down, one right item
        // inserted) or the one left of it (right, one left item removed), whichever reaches
        // further without leaving the grid; ties go down.
        const auto step = [&rounds, n, m](qsizetype d, qsizetype k, qsizetype *fromK) {
            const std::vector<qsizetype> &before = rounds[d - 1];
            qsizetype best = invalid;
            if (k + 1 <= d - 1) {
                const qsizetype x = before[k + 1 + d - 1];
                if (x != invalid && x - k <= m) {
                    best = x;
                    *fromK = k + 1;
                }
            }
            if (k - 1 >= -(d - 1)) {
                const qsizetype x = before[k - 1 + d - 1];
                if (x != invalid && x + 1 <= n && x + 1 > best) {
                    best = x + 1;
                    *fromK = k - 1;
                }
            }
            return best;
        };
        const auto slide = [&](qsizetype x, qsizetype k) {
            while (x < n && x - k < m && m_left[r.a0 + x] == m_right[r.b0 + x - k])
                ++x;
            return x;
        };

        qsizetype cost = -1;
        qsizetype endK = 0;
        rounds.push_back({slide(0, 0)});
        if (rounds[0][0] == n && n == m)
            cost = 0;
        for (qsizetype d = 1; d <= limit && cost < 0; ++d) {
            std::vector<qsizetype> current(2 * d + 1, invalid);
            rounds.push_back({});
            for (qsizetype k = -d; k <= d; k += 2) {
                qsizetype fromK = 0;
                const qsizetype x = step(d, k, &fromK);
                if (x == invalid)
                    continue;
                current[k + d] = slide(x, k);
                if (current[k + d] == n && n - k == m) {
                    cost = d;
                    endK = k;
                    break;
                }
            }
            rounds.back() = std::move(current);
        }
        if (cost < 0) {
            emit(r.a0, r.a1, r.b0, r.b1);
            return;
        }

        // Walk back from the end, collecting the matching diagonals (x, y, length) in reverse.
        struct Snake
        {
            qsizetype x, y, length;
        };
        std::vector<Snake> snakes;
        qsizetype x = n;
        qsizetype k = endK;
        for (qsizetype d = cost; d > 0; --d) {
            qsizetype fromK = 0;
            const qsizetype entered = step(d, k, &fromK);
            if (x > entered)
                snakes.push_back({entered, entered - k, x - entered});
            x = rounds[d - 1][fromK + d - 1];
            k = fromK;
        }
        if (x > 0)
            snakes.push_back({0, 0, x});
        std::reverse(snakes.begin(), snakes.end());

        qsizetype a = 0;
        qsizetype b = 0;
        for (const Snake &snake : snakes) {
            if (snake.x > a || snake.y > b)
                emit(r.a0 + a, r.a0 + snake.x, r.b0 + b, r.b0 + snake.y);
            a = snake.x + snake.length;
            b = snake.y + snake.length;
            settle(snake.length);
        }
        if (n > a || m > b)
            emit(r.a0 + a, r.a1, r.b0 + b, r.b1);
    }

    std::vector<Hunk> merged()
    {
        std::vector<Hunk> result;
        result.reserve(m_hunks.size());
        for (const Hunk &hunk : m_hunks) {
            if (!result.empty()) {
                Hunk &last = result.back();
                if (last.leftStart + last.leftCount == hunk.leftStart &&
                    last.rightStart + last.rightCount == hunk.rightStart) {
                    last.leftCount += hunk.leftCount;
                    last.rightCount += hunk.rightCount;
                    continue;
                }
            }
            result.push_back(hunk);
        }
        return result;
    }

    std::span<const quint32> m_left;
    std::span<const quint32> m_right;
    std::vector<quint32> m_leftCount;
    std::vector<quint32> m_rightCount;
    std::vector<qsizetype> m_rightPosition;
    std::vector<Anchor> m_anchors;
    std::vector<Hunk> m_hunks;
    DiffControl *m_control;
    qsizetype m_settled = 0;
};

} // namespace

std::vector<Hunk> diffSequences(std::span<const quint32> left, std::span<const quint32> right,
                                quint32 idCount, DiffControl *control)
{
    return PatienceDiff(left, right, idCount, control).run();
}

} // namespace velnora::diff
