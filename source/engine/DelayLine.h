#pragma once

#include "DelayRecord.h"

#include <cstddef>
#include <vector>

namespace quelor
{
// The engine's delay line: the last 2G+1 frames (G = halfLength), as a ring
// of size() records whose next record is written at writeIndex() (the view
// docs/dsp.md describes and tests read, worked out when asked), kept in
// linear storage.
//
// Storage: each field in its own array, records in the order they were
// written, the newest at position newest(). Room is left for `ahead` more
// records than the ring holds, so that a block of frames can be written
// before their outputs are read; when the room runs out, the ring's records
// move to the start of the arrays. Every window of the expanse stage, the G
// records on either side of a centre, is then one contiguous range of each
// array, running forwards from both ends, so its sums can be vectorised
// across taps (one frame) or across centres (a block of frames).
class DelayLine
{
public:
    // A ring of 2 halfLength + 1 zero records, and room for `ahead` more.
    // Allocates.
    void allocate (int halfLength, int ahead);

    // Zero records again, as allocate leaves them, keeping the storage.
    void clear() noexcept;

    // The ring: its length, the ring index of the next record to write, and
    // the record at a ring index.
    int size() const noexcept { return ring; }
    int writeIndex() const noexcept { return ringIndexOf (end); }
    DelayRecord operator[] (int ringIndex) const noexcept
    {
        // The oldest record of the ring sits at writeIndex(); positions follow
        // ring indices from there.
        const int age = (ringIndex - writeIndex() + ring) % ring;
        return at (end - ring + age);
    }

    // Makes room for `frames` more records (no more than `ahead`) without a
    // move in between.
    void reserve (int frames) noexcept
    {
        if (end + frames > capacity)
            moveRingToStart();
    }

    // Writes the next record (room must have been reserved).
    void append (const DelayRecord& record) noexcept
    {
        const auto i = static_cast<std::size_t> (end);
        lefts[i] = record.left;
        rights[i] = record.right;
        mids[i] = record.mid;
        sideHighs[i] = record.sideHigh;
        ++end;
    }

    // Position of the newest record in the arrays.
    int newest() const noexcept { return end - 1; }

    const float* left() const noexcept { return lefts.data(); }
    const float* right() const noexcept { return rights.data(); }
    const double* mid() const noexcept { return mids.data(); }
    DelayRecord at (int position) const noexcept
    {
        const auto i = static_cast<std::size_t> (position);
        return { lefts[i], rights[i], mids[i], sideHighs[i] };
    }

    // Zero records past the storage's end, so that vector loads for the last
    // centres of a block may read a little beyond the newest record.
    static constexpr int padding = 16;

private:
    void moveRingToStart() noexcept;
    int ringIndexOf (int position) const noexcept { return (position + ringShift) % ring; }

    std::vector<float> lefts, rights;
    std::vector<double> mids, sideHighs;
    int ring = 0;
    int capacity = 0;
    int end = 0;
    // The ring index of the record at position 0: it changes only when the
    // records move.
    int ringShift = 0;
};
}
