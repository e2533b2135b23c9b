/*
 * Sizes, zeroes and compacts four parallel arrays that share one write position, end. When the
 * spare room runs out, the newest ring of records is copied to the front and ringShift absorbs the
 * move.
 */
#include "DelayLine.h"

#include <algorithm>

namespace quelor
{
void DelayLine::allocate (int halfLength, int ahead)
{
    ring = 2 * halfLength + 1;
    capacity = ring + ahead;
    const auto n = static_cast<std::size_t> (capacity + padding);
    lefts.assign (n, 0.0f);
    rights.assign (n, 0.0f);
    mids.assign (n, 0.0);
    sideHighs.assign (n, 0.0);
    // The zeros count as a full ring already written, so looking halfLength records back works
    // from the first frame.
    end = ring;
    ringShift = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (lefts.begin(), lefts.end(), 0.0f);
    std::fill (rights.begin(), rights.end(), 0.0f);
    std::fill (mids.begin(), mids.end(), 0.0);
    std::fill (sideHighs.begin(), sideHighs.end(), 0.0);
    end = ring;
    ringShift = 0;
}

void DelayLine::moveRingToStart() noexcept
{
    const auto from = static_cast<std::ptrdiff_t> (end - ring);
    const auto count = static_cast<std::ptrdiff_t> (ring);
    // Source and destination may overlap; a forward copy is right because the destination starts
    // earlier.
    std::copy (lefts.begin() + from, lefts.begin() + from + count, lefts.begin());
    std::copy (rights.begin() + from, rights.begin() + from + count, rights.begin());
    std::copy (mids.begin() + from, mids.begin() + from + count, mids.begin());
    std::copy (sideHighs.begin() + from, sideHighs.begin() + from + count, sideHighs.begin());
    // The records keep their ring indices.
    ringShift = ringIndexOf (end - ring);
    // Comes after ringShift, which needs the old end: with ring 17, end 20 and ringShift 0,
    // ringShift becomes 3 and writeIndex() stays 3.
    end = ring;
}
}
