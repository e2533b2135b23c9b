// Prints one line per engine setting: the programme signal through the block
// engine as the plug-in runs it, at the common rates, Expanse off and on
// (with it on, once with the sums by transforms where the engine takes them
// and once directly), and a hash of every output sample's bits. Built for
// two processors and run on both (scripts/test-arm64-engine.sh), the lines
// must be the same wherever the direct sums take the samples. With a folder
// argument it also writes each setting's samples there as raw floats, to
// measure how far the transforms' rounding differs where their lines do not
// match.
#include "engine/Engine.h"
#include "support/FlushDenormals.h"
#include "support/ProgramSignal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::uint64_t hashOf (const std::vector<float>& samples)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const float s : samples)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &s, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// One second of the programme in 512-frame blocks, Strength moving between
// 40 and 100 % every quarter second; left and right interleaved.
std::vector<float> rendered (double rate, double expanse, const quelor::Engine::Options& options)
{
    const int frames = static_cast<int> (rate);
    const ProgramSignal programme (rate, frames, 3);
    std::vector<float> left = programme.left, right = programme.right;
    quelor::Engine engine (options);
    engine.prepare (rate, 0.4, expanse);
    for (int done = 0; done < frames; done += 512)
    {
        const double amount = (done / static_cast<int> (0.25 * rate)) % 2 == 0 ? 0.4 : 1.0;
        engine.processBlock (left.data() + done, right.data() + done, std::min (512, frames - done), amount, expanse);
    }
    std::vector<float> out;
    for (size_t n = 0; n < left.size(); ++n)
    {
        out.push_back (left[n]);
        out.push_back (right[n]);
    }
    return out;
}
}

int main (int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "";
    const FlushDenormals flush;
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const double expanse : { 0.0, 1.0 })
            for (const bool transforms : { true, false })
            {
                // Without Expanse the sums are never read.
                if (! transforms && expanse < 0.5)
                    continue;
                quelor::Engine::Options options;
                options.fastConvolution = transforms;
                const auto out = rendered (rate, expanse, options);
                const std::string name = std::to_string (static_cast<int> (rate)) + (expanse > 0.5 ? "-expanse" : "-plain") + (transforms ? "-transforms" : "-direct");
                std::printf ("%s %016llx\n", name.c_str(), static_cast<unsigned long long> (hashOf (out)));
                if (! folder.empty())
                    if (FILE* f = std::fopen ((folder + "/" + name + ".f32").c_str(), "wb"))
                    {
                        std::fwrite (out.data(), sizeof (float), out.size(), f);
                        std::fclose (f);
                    }
            }
    return 0;
}
