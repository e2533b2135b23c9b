// quelor-demo: makes the demo clip and, once it has been rendered through the
// plug-in, the pictures that show what the plug-in did to it.
//
//   quelor-demo clip DIR    writes DIR/input.wav
//   quelor-demo plots DIR   reads DIR/input.wav and DIR/strength-*.wav, writes DIR/*.png
#include "DemoClip.h"
#include "FrequencyPlot.h"
#include "Spectrum.h"
#include "tools/render/AudioFiles.h"

#include <iostream>

namespace
{
constexpr double demoRate = 48000.0;

int fail (const juce::String& message)
{
    std::cerr << "quelor-demo: " << message << std::endl;
    return 1;
}

// Power in decibels, smoothed over a sixth of an octave so the curves read well.
std::vector<double> smoothedDecibels (const std::vector<double>& power, double binWidth)
{
    // Bin 0 is not computed and keeps -200, the same floor that the 1e-20 below gives a silent
    // band.
    std::vector<double> result (power.size(), -200.0);
    for (size_t bin = 1; bin < power.size(); ++bin)
    {
        const double hz = static_cast<double> (bin) * binWidth;
        // Bin 100 averages bins 94 to 105, and bin 1 only itself. The lower bound of 1 keeps the
        // constant offset out of the lowest bands. The range includes the bin it is centred on, so
        // the count is at least one.
        const auto lo = static_cast<size_t> (std::max (1.0, hz * std::pow (2.0, -1.0 / 12.0) / binWidth));
        const auto hi = std::min (power.size() - 1, static_cast<size_t> (hz * std::pow (2.0, 1.0 / 12.0) / binWidth));
        double sum = 0.0;
        for (size_t k = lo; k <= hi; ++k)
            sum += power[k];
        result[bin] = 10.0 * std::log10 (sum / static_cast<double> (hi - lo + 1) + 1e-20);
    }
    return result;
}

// Subtracting decibels divides the powers, so side minus mid is their ratio: -30 less -20 gives
// -10 dB. The first list is taken by value and changed as a copy; the second must be at least as
// long.
std::vector<double> minus (std::vector<double> a, const std::vector<double>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] -= b[i];
    return a;
}

int makeClip (const juce::File& folder)
{
    if (! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName());
    const auto destination = folder.getChildFile ("input.wav");
    destination.deleteFile();
    juce::String error;
    // Twelve seconds at 48000 Hz make 576000 frames, enough for 34 half-overlapping blocks of
    // 32768 when the plots are measured.
    if (! writeAudioFileSafely (destination, { makeDemoClip (demoRate, 12.0), demoRate }, 24, error))
        return fail (error);
    std::cout << destination.getFullPathName() << std::endl;
    return 0;
}

// Measures each rendering once and adds one curve to each plot. Both pictures are saved after the
// loop, so an unreadable file ends the run before either is written.
int makePlots (const juce::File& folder)
{
    struct Rendering
    {
        const char* file;
        const char* label;
        juce::uint32 colour;
    };
    const Rendering renderings[] = {
        { "input.wav", "input", 0xff9aa4ad },
        { "strength-40.wav", "Strength 40", 0xffe0a040 },
        // Drawn last so it stays visible where Expanse changes nothing (below 1 kHz).
        { "strength-100-expanse.wav", "Strength 100, Expanse on", 0xff35c8ff },
        { "strength-100.wav", "Strength 100", 0xffff6a1a },
    };

    FrequencyPlot spectrum, width;
    spectrum.title = "Level by frequency: the octave-down sub signal";
    spectrum.yLabel = "level (dB, 0 = full-scale sine)";
    width.title = "Stereo width by frequency: side level relative to mid";
    width.yLabel = "side / mid (dB)";
    spectrum.lowValue = -100.0;
    spectrum.highValue = 0.0;
    width.lowValue = -40.0;
    width.highValue = 10.0;
    width.valueStep = 5.0;
    width.markers.push_back ({ 100.0, "narrowing below 100 Hz" });
    width.markers.push_back ({ 1500.0, "Expanse widens above 1.5 kHz" });
    spectrum.markers.push_back ({ 20.6, "E1/2" });
    spectrum.markers.push_back ({ 41.2, "E1" });

    for (const auto& rendering : renderings)
    {
        juce::String error;
        const auto audio = readAudioFile (folder.getChildFile (rendering.file), error);
        if (! audio)
            return fail (error);
        const auto spectra = measureSpectra (audio->samples, audio->sampleRate, 15);
        // A plot has one bin width for all its curves, so the files must share a sample rate; at
        // 48000 Hz it is 48000 / 32768, about 1.46 Hz.
        spectrum.binWidth = width.binWidth = spectra.binWidth;
        const auto mid = smoothedDecibels (spectra.mid, spectra.binWidth);
        spectrum.curves.push_back ({ rendering.label, juce::Colour (rendering.colour), smoothedDecibels (spectra.left, spectra.binWidth) });
        width.curves.push_back ({ rendering.label, juce::Colour (rendering.colour), minus (smoothedDecibels (spectra.side, spectra.binWidth), mid) });
    }
    // Lowered from 20 Hz to leave the marker at 20.6 Hz clear of the left edge.
    spectrum.lowFrequency = width.lowFrequency = 15.0;

    juce::String error;
    if (! spectrum.save (folder.getChildFile ("spectrum.png"), error) || ! width.save (folder.getChildFile ("width.png"), error))
        return fail (error);
    std::cout << folder.getChildFile ("spectrum.png").getFullPathName() << "\n"
              << folder.getChildFile ("width.png").getFullPathName() << std::endl;
    return 0;
}
}

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? argv[1] : "";
    if (argc != 3 || (command != "clip" && command != "plots"))
    {
        std::cerr << "usage: quelor-demo clip DIR | quelor-demo plots DIR" << std::endl;
        return 2;
    }
    // Stays alive until main returns, because drawing text and images needs the framework running.
    const juce::ScopedJuceInitialiser_GUI framework;
    // A relative DIR is resolved against the working directory, while an absolute one is taken as
    // it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    return command == "clip" ? makeClip (folder) : makePlots (folder);
}
