#pragma once

#include "DelayRecord.h"

#include <cstddef>
#include <vector>

// The engine's ring buffer of the last 2G+1 frames (G = halfLength).
//
// Each field lives in its own array, and every record is stored twice, at its
// index i and at i + size(), so the 2G+1 records around any centre are
// contiguous in memory. The expanse stage's kernel sums then run over plain
// arrays without wrapping, which lets them use vector instructions. Indexing
// with [] always addresses the logical ring of size() records.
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
    }

    int size() const noexcept { return length; }

    DelayRecord operator[] (int index) const noexcept
    {
        const auto i = static_cast<std::size_t> (index);
        return { left[i], right[i], mid[i], sideHigh[i] };
    }

    // Stores the record at index (0 <= index < size()) and at its mirror.
    void write (int index, const DelayRecord& record) noexcept
    {
        const auto i = static_cast<std::size_t> (index);
        const auto j = static_cast<std::size_t> (index + length);
        left[i] = left[j] = record.left;
        right[i] = right[j] = record.right;
        mid[i] = mid[j] = record.mid;
        sideHigh[i] = sideHigh[j] = record.sideHigh;
    }

    std::vector<float> left;
    std::vector<float> right;
    std::vector<double> mid;
    std::vector<double> sideHigh;
    int length = 0;
};
