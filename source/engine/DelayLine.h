#pragma once

#include "DelayRecord.h"

#include <cstddef>
#include <vector>

// The engine's ring buffer of the last 2G+1 frames (G = halfLength).
//
// Each field lives in its own array, and every record is stored twice, at its
// index i and at i + size(), so the records after any index are contiguous in
// memory. The samples and the mid are also kept in time-reversed arrays (record
// i at size() - 1 - i, mirrored the same way), so the records before any index
// are contiguous too, nearest first. The expanse stage's symmetric sums then
// run over plain forward arrays on both sides of the centre, without wrapping
// or shuffling, which lets them use vector instructions.
//
// Indexing with [] addresses the logical ring of size() records.
namespace quelor
{
struct DelayLine
{
    // size() records, all zero. Allocates.
    void allocate (int records)
    {
        length = records;
        const auto n = static_cast<std::size_t> (2 * records);
        left.assign (n, 0.0f);
        right.assign (n, 0.0f);
        mid.assign (n, 0.0);
        sideHigh.assign (n, 0.0);
        leftReversed.assign (n, 0.0f);
        rightReversed.assign (n, 0.0f);
        midReversed.assign (n, 0.0);
    }

    int size() const noexcept { return length; }

    DelayRecord operator[] (int index) const noexcept
    {
        const auto i = static_cast<std::size_t> (index);
        return { left[i], right[i], mid[i], sideHigh[i] };
    }

    // Stores the record at index (0 <= index < size()) and at its copies.
    void write (int index, const DelayRecord& record) noexcept
    {
        const auto i = static_cast<std::size_t> (index);
        const auto j = i + static_cast<std::size_t> (length);
        const auto ri = static_cast<std::size_t> (length - 1 - index);
        const auto rj = ri + static_cast<std::size_t> (length);
        left[i] = left[j] = leftReversed[ri] = leftReversed[rj] = record.left;
        right[i] = right[j] = rightReversed[ri] = rightReversed[rj] = record.right;
        mid[i] = mid[j] = midReversed[ri] = midReversed[rj] = record.mid;
        sideHigh[i] = sideHigh[j] = record.sideHigh;
    }

    std::vector<float> left;
    std::vector<float> right;
    std::vector<double> mid;
    std::vector<double> sideHigh;
    std::vector<float> leftReversed;
    std::vector<float> rightReversed;
    std::vector<double> midReversed;
    int length = 0;
};
}
