#pragma once

#include "PngFile.h"
#include "Regions.h"

#include <utility>
#include <vector>

// An axis-aligned ellipse in panel pixels.
struct FittedEllipse
{
    double centreX = 0.0, centreY = 0.0, halfWidth = 0.0, halfHeight = 0.0;

    // Approximate signed distance to the outline (negative inside): exact on
    // it and close nearby.
    double distance (double x, double y) const;
    // The direction the outline faces at the point of the ellipse seen from
    // the centre through (x, y), in degrees: 0 right, 90 up, 180 left, -90 down.
    double facing (double x, double y) const;
};

// Where one ray from the origin crosses the ring's bright core.
struct RingCore
{
    double angle; // the ray's direction in degrees: 0 right, 90 up
    int x, y; // the core's pixel
    double along; // its distance from the origin
};

struct RingTrace
{
    std::vector<RingCore> core; // in order of angle, from -180 degrees
    std::vector<double> unseen; // ray angles along which no ring light was met
    FittedEllipse ellipse; // fitted to the core pixels
    double rmsOffset = 0.0; // of the core pixels from that ellipse
};

// Follows `rays` evenly spaced rays out of the origin. Along each it walks
// inwards from `margin` pixels inside the picture's edges until it meets
// bright light that is strongly coloured or near white (where amber and
// cyan mix), and takes the brightest pixel within the next 16 pixels
// inwards as the ring's core. Only opaque pixels where `searched` holds count.
RingTrace traceRing (const PngFile& png, double originX, double originY, int rays, int margin, const PixelTest& searched);

// The pixels a ray from the origin passes between two distances, each once.
std::vector<std::pair<int, int>> pixelsAlong (double originX, double originY, double angle, double from, double to);

// The side of a ring by the direction its outline faces (FittedEllipse::
// facing): amber on the left and along the bottom, cyan on the right and
// at the top, handing over from one to the other within 20 degrees of the
// upper-left and lower-right diagonals.
enum class RingSide
{
    amber,
    cyan,
    handOver
};

RingSide sideFacing (double facing);
