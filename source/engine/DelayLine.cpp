/*
 * Keeps four parallel arrays in step under one write position, end. A block first calls reserve,
 * which may slide the newest ring records to the front, and then append once per frame; append
 * checks no capacity itself. Reads go by storage position or by ring index.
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
    end = ring;
    ringNext = 0;
}

DelayRecord DelayLine::at (int position) const noexcept
{
    const auto i = static_cast<std::size_t> (position);
    return { lefts[i], rights[i], mids[i], sideHighs[i] };
}

DelayRecord DelayLine::operator[] (int ringIndex) const noexcept
{
    // The oldest record of the ring sits at writeIndex(); positions follow
    // ring indices from there.
    const int age = (ringIndex - ringNext + ring) % ring;
    // With ring 5 after two appends, end is 7 and ringNext 2: index 1 has age 4 and maps to
    // position 6, the newest.
    return at (end - ring + age);
}

void DelayLine::reserve (int frames) noexcept
{
    if (end + frames <= capacity)
        return;
    const auto from = static_cast<std::ptrdiff_t> (end - ring);
    const auto count = static_cast<std::ptrdiff_t> (ring);
    // Source and destination overlap when from is below ring; copying front to back towards lower
    // positions reads each record before overwriting it.
    std::copy (lefts.begin() + from, lefts.begin() + from + count, lefts.begin());
    std::copy (rights.begin() + from, rights.begin() + from + count, rights.begin());
    std::copy (mids.begin() + from, mids.begin() + from + count, mids.begin());
    std::copy (sideHighs.begin() + from, sideHighs.begin() + from + count, sideHighs.begin());
    end = ring;
}

void DelayLine::append (const DelayRecord& record) noexcept
{
    const auto i = static_cast<std::size_t> (end);
    lefts[i] = record.left;
    rights[i] = record.right;
    mids[i] = record.mid;
    sideHighs[i] = record.sideHigh;
    ++end;
    if (++ringNext == ring)
        ringNext = 0;
}
}
