/*
 * Locates a glowing ring by casting rays from a point inside it and fitting an ellipse to the
 * bright pixels they meet. traceRing walks each ray inwards, lets the caller's test and ringLight
 * pick the first lit pixel, moves to the brightest one nearby with pixelsAlong, and passes the
 * collected cores to fitEllipse. The ellipse then gives distances and outline directions, and
 * sideFacing sorts such a direction by colour. Angles grow anticlockwise while picture rows grow
 * downwards, so sines and y differences are negated.
 */
#include "RingTrace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr double degrees = 3.14159265358979323846 / 180.0;

bool ringLight (const PngFile& png, int x, int y)
{
    const float luma = png.luma (x, y);
    // Near-white light has little chroma, so it passes on luma alone. A mid grey of 0.6 fails both
    // alternatives.
    return png.alpha8 (x, y) == 255 && luma > 0.4f && (png.chroma (x, y) > 0.3f || luma > 0.75f);
}

// Least squares for A x^2 + B y^2 + C x + D y = 1, solved by elimination on
// the normal equations.
FittedEllipse fitEllipse (const std::vector<RingCore>& points, double& rms)
{
    // Four equations, with the right-hand side in the fifth column. The target is 1 for each
    // point, so that column just sums the row values.
    std::array<std::array<double, 5>, 4> m {};
    for (const auto& p : points)
    {
        const double x = p.x + 0.5, y = p.y + 0.5;
        const std::array<double, 4> row { x * x, y * y, x, y };
        for (size_t i = 0; i < 4; ++i)
        {
            for (size_t j = 0; j < 4; ++j)
                m[i][j] += row[i] * row[j];
            m[i][4] += row[i];
        }
    }
    for (size_t col = 0; col < 4; ++col)
    {
        // The largest remaining entry becomes the pivot, which limits rounding errors: the squares
        // of coordinates are far larger than the coordinates themselves.
        size_t pivot = col;
        for (size_t r = col + 1; r < 4; ++r)
            if (std::abs (m[r][col]) > std::abs (m[pivot][col]))
                pivot = r;
        std::swap (m[col], m[pivot]);
        // Clears the column above the pivot as well as below, leaving a diagonal matrix that needs
        // only the divisions that follow.
        for (size_t r = 0; r < 4; ++r)
            if (r != col)
            {
                const double f = m[r][col] / m[col][col];
                for (size_t c = col; c < 5; ++c)
                    m[r][c] -= f * m[col][c];
            }
    }
    const double a = m[0][4] / m[0][0], b = m[1][4] / m[1][1], c = m[2][4] / m[2][2], d = m[3][4] / m[3][3];
    FittedEllipse e;
    // Completing the squares gives centre and half axes. A circle of radius 5 about (10, 0) has a
    // = b = -1/75, c = 20/75 and d = 0: the centre is 10, k is -1/3 and k / a is 25. Negative
    // values are normal when the picture's corner lies outside the ellipse; the signs cancel.
    e.centreX = -c / (2.0 * a);
    e.centreY = -d / (2.0 * b);
    const double k = 1.0 + c * c / (4.0 * a) + d * d / (4.0 * b);
    e.halfWidth = std::sqrt (k / a);
    e.halfHeight = std::sqrt (k / b);

    double squares = 0.0;
    for (const auto& p : points)
    {
        const double offset = e.distance (p.x + 0.5, p.y + 0.5);
        squares += offset * offset;
    }
    rms = std::sqrt (squares / static_cast<double> (std::max<size_t> (1, points.size())));
    return e;
}
}

double FittedEllipse::distance (double x, double y) const
{
    const double u = (x - centreX) / halfWidth, v = (y - centreY) / halfHeight;
    const double f = std::max (std::hypot (u, v), 1e-9);
    // `f` is 1 on the outline but has no unit; dividing by its slope per pixel turns it into
    // pixels. With half axes 100 and 50, a point 110 right of the centre has f = 1.1 and slope
    // 0.01, so the distance is 10.
    const double gradient = std::hypot (u / halfWidth, v / halfHeight) / f;
    return (f - 1.0) / gradient;
}

double FittedEllipse::facing (double x, double y) const
{
    // The outline's normal, not the ray's direction. With half axes 100 and 50, the point 60 right
    // and 40 up faces about 69 degrees, though it is seen at about 34.
    const double nx = (x - centreX) / (halfWidth * halfWidth), ny = (y - centreY) / (halfHeight * halfHeight);
    return std::atan2 (-ny, nx) / degrees;
}

std::vector<std::pair<int, int>> pixelsAlong (double originX, double originY, double angle, double from, double to)
{
    std::vector<std::pair<int, int>> pixels;
    const double dx = std::cos (angle * degrees), dy = -std::sin (angle * degrees);
    for (double r = from; r <= to; r += 0.25)
    {
        const std::pair<int, int> p { static_cast<int> (std::floor (originX + r * dx)), static_cast<int> (std::floor (originY + r * dy)) };
        // Quarter-pixel steps hit the same pixel repeatedly. Comparing with the last one is
        // enough, as a straight line does not return to a pixel it has left.
        if (pixels.empty() || pixels.back() != p)
            pixels.push_back (p);
    }
    return pixels;
}

RingTrace traceRing (const PngFile& png, double originX, double originY, int rays, int margin, const PixelTest& searched)
{
    RingTrace trace;
    for (int k = 0; k < rays; ++k)
    {
        // Starts at -180 and stops short of 180, which is the same ray: 4 rays give -180, -90, 0
        // and 90.
        const double angle = -180.0 + 360.0 * k / rays;
        const double dx = std::cos (angle * degrees), dy = -std::sin (angle * degrees);
        // How far the ray stays `margin` pixels inside the picture.
        double reach = 1e9;
        // Only edges the ray heads towards limit it, and the nearest wins. With width 1000, margin
        // 10 and origin 400, a ray to the right reaches 590 and one to the left 390. The threshold
        // avoids dividing by almost zero.
        if (dx > 1e-9)
            reach = std::min (reach, (png.width - margin - originX) / dx);
        if (dx < -1e-9)
            reach = std::min (reach, (margin - originX) / dx);
        if (dy > 1e-9)
            reach = std::min (reach, (png.height - margin - originY) / dy);
        if (dy < -1e-9)
            reach = std::min (reach, (margin - originY) / dy);

        bool found = false;
        for (double r = reach; r >= 0.0 && ! found; r -= 0.5)
        {
            const int x = static_cast<int> (std::floor (originX + r * dx)), y = static_cast<int> (std::floor (originY + r * dy));
            // `searched` is asked first, so ringLight does not read pixels it excludes.
            if (! searched (x, y) || ! ringLight (png, x, y))
                continue;
            RingCore best { angle, x, y, r };
            // The first lit pixel is the ring's outer fringe, so the search goes on inwards.
            // Clamping at 0 keeps it from crossing the origin to the opposite side.
            for (const auto& [px, py] : pixelsAlong (originX, originY, angle, std::max (0.0, r - 16.0), r))
                if (png.luma (px, py) > png.luma (best.x, best.y))
                    best = { angle, px, py, std::hypot (px + 0.5 - originX, py + 0.5 - originY) };
            trace.core.push_back (best);
            found = true;
        }
        if (! found)
            trace.unseen.push_back (angle);
    }
    trace.ellipse = fitEllipse (trace.core, trace.rmsOffset);
    return trace;
}

RingSide sideFacing (double facing)
{
    // The hand-over zones are tested first because they straddle the limits below: 150 and -30 are
    // handOver, 170 and -90 amber, 0 and 90 cyan. Exactly 20 degrees away is already outside, so
    // 155 is amber.
    if (std::abs (facing - 135.0) < 20.0 || std::abs (facing + 45.0) < 20.0)
        return RingSide::handOver;
    return (facing > 135.0 || facing < -45.0) ? RingSide::amber : RingSide::cyan;
}
