#pragma once

#include <QtGlobal>

#include <atomic>
#include <span>
#include <vector>

namespace velnora::diff {

// One stretch where two sequences differ: leftCount items from leftStart stand where rightCount
// items from rightStart stand. A count of 0 is a pure insertion or removal.
struct Hunk
{
    qsizetype leftStart = 0;
    qsizetype leftCount = 0;
    qsizetype rightStart = 0;
    qsizetype rightCount = 0;

    bool operator==(const Hunk &other) const = default;
};

// Shared with a worker: the caller may ask it to stop, and reads how far it got.
struct DiffControl
{
    std::atomic<bool> cancel = false;
    // Items of the left sequence settled so far, of leftTotal once the texts are split.
    std::atomic<qsizetype> leftDone = 0;
    std::atomic<qsizetype> leftTotal = 0;
};

// The hunks between two sequences of ids (equal ids: equal items), in order and never touching.
// Patience diff in the manner of git: items unique on both sides anchor the longest increasing
// run of matches, the gaps between anchors are diffed the same way, and a gap without such items
// falls back to Myers' greedy diff. That fallback gives up beyond maxMyersCost edits and reports
// the gap as one hunk, so pathological input stays bounded in time and memory.
std::vector<Hunk> diffSequences(std::span<const quint32> left, std::span<const quint32> right,
                                quint32 idCount, DiffControl *control = nullptr);

inline constexpr int maxMyersCost = 2048;

} // namespace velnora::diff
