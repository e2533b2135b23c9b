#pragma once

#include "engine/Engine.h"

#include <vector>

// Runs an engine over a stereo signal with fixed targets and returns the
// output, advanced by the engine's latency so that index n lines up with the
// input's frame n (the last halfLength frames are flushed with silence).
struct StereoOut
{
    std::vector<double> left;
    std::vector<double> right;

    std::vector<double> side() const
    {
        std::vector<double> s (left.size());
        for (size_t n = 0; n < s.size(); ++n)
            s[n] = (left[n] - right[n]) * 0.5;
        return s;
    }

    std::vector<double> mid() const
    {
        std::vector<double> m (left.size());
        for (size_t n = 0; n < m.size(); ++n)
            m[n] = (left[n] + right[n]) * 0.5;
        return m;
    }
};

inline StereoOut runEngine (quelor::Engine& engine, const std::vector<double>& left, const std::vector<double>& right, double amount, double expanse)
{
    StereoOut out;
    const auto g = static_cast<size_t> (engine.latencySamples());
    const size_t frames = left.size();
    for (size_t n = 0; n < frames + g; ++n)
    {
        float l = n < frames ? static_cast<float> (left[n]) : 0.0f;
        float r = n < frames ? static_cast<float> (right[n]) : 0.0f;
        engine.processSample (l, r, amount, expanse);
        if (n >= g)
        {
            out.left.push_back (l);
            out.right.push_back (r);
        }
    }
    return out;
}

inline StereoOut runEngine (double sampleRate, const std::vector<double>& left, const std::vector<double>& right, double amount, double expanse)
{
    quelor::Engine engine;
    engine.prepare (sampleRate, amount, expanse);
    return runEngine (engine, left, right, amount, expanse);
}
