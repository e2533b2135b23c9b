#pragma once

namespace quelor
{
// One frame of the engine's delay line. The samples are kept in single
// precision as they will be output; the expanse stage reads the two doubles
// of the frames around the centre.
struct DelayRecord
{
    float left = 0.0f;
    float right = 0.0f;
    double mid = 0.0;
    double sideHigh = 0.0;
};
}
