#pragma once

#include "ConvolutionSums.h"
#include "CrossFrameSums.h"
#include "EngineState.h"

#include <vector>

namespace quelor
{
// The plug-in's signal engine: turns each stereo frame into a processed frame,
// delayed by halfLength samples. All signal state is double precision; only the
// samples exchanged with the caller and those kept in the delay line are floats.
//
// Per frame, before the delay line: a synthesised sub one octave below the
// bass (two cycle detectors on the mid signal, normalised and band-limited,
// minus a short 66 Hz burst on attacks) is added to both channels, and the
// side below about 100 Hz is narrowed. After it: the expanse stage widens the
// top with a phase-shifted copy of the mid and lifts each channel's highs.
//
// The delay gives the expanse stage halfLength frames of look-ahead and
// look-behind around the output frame, so its phase shifter adds no latency of
// its own beyond the one millisecond the host is told about.
class Engine : private EngineState
{
public:
    // How this engine takes the expanse sums, chosen when it is made and
    // applied by every prepare. The defaults are what ships; tests and
    // benchmarks choose others to compare the forms.
    struct Options
    {
        // The vector width of the block sums (CrossFrameSums.h): 0 for the
        // widest this processor runs, or 2, 4 or 8; a width the processor
        // cannot run (expanse::canRun) is taken as 0.
        int sumsWidth = 0;
        // Whether fast convolution takes the sums where it pays
        // (expanse::convolutionPays); without it, the direct sums at every rate.
        bool fastConvolution = true;
    };

    Engine() = default;
    explicit Engine (const Options& chosen) noexcept
        : options (chosen)
    {
    }

    // Discards all signal state and prepares for sampleRate (> 0). The smoothed
    // controls start at amount and expanse without a ramp. Allocates.
    void prepare (double sampleRate, double amount, double expanse);

    // The engine's delay in samples, max(8, round(0.001 sampleRate)): the
    // latency the host is told about. 0 before the first prepare.
    int latencySamples() const noexcept { return halfLength; }

    // Discards all signal state as prepare leaves it (the delay line, the
    // detectors, the transient tone, the sub's gain and every filter), keeping
    // the rate, the kernels, the arrays and the smoothed controls: followed by
    // startControlsAt, what follows is what a freshly prepared engine gives.
    // For a discontinuity in the stream, such as a host that stops and starts
    // again elsewhere in the song. Never allocates; does nothing before the
    // first prepare.
    void reset() noexcept;

    // Moves the smoothed controls to amount and expanse at once, where
    // prepare starts them: for settings that changed before any frame was
    // processed. Never allocates.
    void startControlsAt (double amount, double expanse) noexcept;

    // Processes one frame in place. amount (0..1) and expanse (0 or 1) are
    // targets that the engine follows with an 8 ms one-pole. Never allocates.
    void processSample (float& left, float& right, double amount, double expanse) noexcept;

    // Processes a block of frames in place and gives the samples that
    // processSample gives frame by frame with the same targets. right may be
    // null on a mono bus: the left samples then feed both inputs and the
    // right output is dropped. Never allocates: a block longer than a piece
    // (blockFrames, or convolutionFrames where fast convolution pays) is
    // processed in pieces.
    //
    // The frame's serial work (smoothing, detectors, sub, delay-line writes)
    // runs frame by frame; then the expanse stage's sums for the whole piece
    // run at once, vectorised across frames (CrossFrameSums.h), which gives
    // processSample's samples to the bit. At high rates (where
    // expanse::convolutionPays) pieces are up to convolutionFrames long, and
    // those that fill at least three quarters of one of the two transform
    // lengths prepared (convolutionFrames and half of it) take the sums by
    // fast convolution instead (ConvolutionSums.h), which matches to within
    // rounding.
    void processBlock (float* left, float* right, int frames, double amount, double expanse) noexcept;

    static constexpr int blockFrames = 256;
    static constexpr int convolutionFrames = 1024;

    // The same processing done the straightforward way: the kernel sums tap by
    // tap, the C library's sine and tanh. Its output matches processSample to
    // within 1e-6; tests and the benchmark compare the two.
    void processSampleReference (float& left, float& right, double amount, double expanse) noexcept;

    // A read-only view of every field, for tests.
    const EngineState& state() const noexcept { return *this; }

private:
    template <bool fast>
    void process (float& left, float& right, double amount, double expanse) noexcept;
    void smoothControls (double amount, double expanse) noexcept;
    template <bool fast>
    void writeFrame (double inL, double inR) noexcept;
    template <bool fast>
    void readFrame (float& left, float& right) noexcept;
    void processPiece (float* left, float* right, int frames, double amount, double expanse) noexcept;
    int longestPiece() const noexcept;
    expanse::Kernels kernels() const noexcept { return { hilbertKernel.data(), highPassKernel.data(), halfLength }; }
    int nextPieceLength (int remaining) const noexcept;
    expanse::ConvolutionSums* convolutionFor (int frames) noexcept;

    // A block's piece: each frame's smoothed controls and the expanse sums
    // for its centre. Sized in prepare.
    struct Piece
    {
        std::vector<double> amount, expanse, highLeft, highRight, shiftedMid;
    };
    Piece piece;
    Options options;
    expanse::BlockSums blockSums = nullptr;
    // Ready only where fast convolution pays: transforms for pieces of
    // convolutionFrames and of half that (a host's 512-frame blocks).
    expanse::ConvolutionSums longConvolution, shortConvolution;
};
}
