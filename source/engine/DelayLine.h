#pragma once

#include "DelayRecord.h"

#include <cstddef>
#include <vector>

// The engine's ring buffer of the last 2G+1 frames (G = halfLength).
//
// Each field lives in its own array. The samples and the mid, which the
// expanse stage reads around the centre, are stored twice: at index i and at
// i + size(). Then the G records after any centre start at centre + 1, and the
// G records before it end at centre + size() - 1, both without a wrap, so the
// stage's sums run over plain arrays and can use vector instructions. The
// side's upper band is only read at the centre and is stored once.
//
// Indexing with [] addresses the logical ring of size() records.
struct DelayLine
{
    // size() records, all zero. Allocates.
    void allocate (int records)
    {
        length = records;
        const auto n = static_cast<std::size_t> (records);
        left.assign (2 * n, 0.0f);
        right.assign (2 * n, 0.0f);
        mid.assign (2 * n, 0.0);
        sideHigh.assign (n, 0.0);
    }

    int size() const noexcept { return length; }

    DelayRecord operator[] (int index) const noexcept
    {
        const auto i = static_cast<std::size_t> (index);
        return { left[i], right[i], mid[i], sideHigh[i] };
    }

    // Stores the record at index (0 <= index < size()) and its copies.
    void write (int index, const DelayRecord& record) noexcept
    {
        const auto i = static_cast<std::size_t> (index);
        const auto j = i + static_cast<std::size_t> (length);
        left[i] = left[j] = record.left;
        right[i] = right[j] = record.right;
        mid[i] = mid[j] = record.mid;
        sideHigh[i] = record.sideHigh;
    }

    std::vector<float> left;
    std::vector<float> right;
    std::vector<double> mid;
    std::vector<double> sideHigh;
    int length = 0;
};
