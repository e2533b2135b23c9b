// quelor-lv2-host: renders a stereo file through the LV2 bundle as an LV2 host
// would, for the tests that compare the LV2 plug-in with the VST3 one.
//
//   quelor-lv2-host BUNDLE IN.wav OUT.wav [--block N] [--set NAME=VALUE]...
//                   [--at FRAME:NAME=VALUE]... [--disabled]
//                   [--restore-state FILE] [--save-state FILE] [--snapshot FILE.png]
//
// --set values reach the plug-in before the first block; --at values at the
// first block that starts at or after FRAME. Parameters are named by the last
// part of their URI (strength, expanse, bypass) and take values in their own
// range. --disabled switches the host's enabled port off. The state is
// restored before the first block and saved after the last. The output is
// 32-bit float WAV, compensated for the latency the plug-in reports, as long
// as the input. --snapshot then opens the plug-in's X11 editor on that
// instance and saves a picture of it (needs an X display).
#include "AudioFiles.h"
#include "Lv2Editor.h"
#include "Lv2Plugin.h"
#include "SafeFileWrite.h"

#include <iostream>
#include <map>

namespace
{
struct Setting
{
    juce::int64 frame = 0;
    juce::String name;
    float value = 0.0f;
};

int fail (const juce::String& message)
{
    std::cerr << "quelor-lv2-host: " << message << std::endl;
    return 1;
}

// NAME=VALUE, with the value a plain decimal number.
bool parseSetting (const juce::String& text, juce::int64 frame, Setting& setting)
{
    const auto name = text.upToFirstOccurrenceOf ("=", false, false);
    const auto value = text.fromFirstOccurrenceOf ("=", false, false);
    if (name.isEmpty() || value.isEmpty() || ! value.containsOnly ("0123456789.-"))
        return false;
    setting = { frame, name, value.getFloatValue() };
    return true;
}
}

int main (int argc, char** argv)
{
    if (argc < 4)
        return fail ("usage: quelor-lv2-host BUNDLE IN.wav OUT.wav [--block N] [--set NAME=VALUE]... [--at FRAME:NAME=VALUE]... [--disabled] [--restore-state FILE] [--save-state FILE] [--snapshot FILE.png]");
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File inputFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File outputFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    int blockSize = 512;
    bool enabled = true;
    std::vector<Setting> settings;
    juce::File restoreFrom, saveTo, snapshot;
    for (int i = 4; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const bool hasValue = i + 1 < argc;
        const juce::String value = hasValue ? juce::String (argv[i + 1]) : juce::String();
        Setting setting;
        if (arg == "--block" && hasValue && value.containsOnly ("0123456789") && value.getIntValue() > 0)
            blockSize = value.getIntValue();
        else if (arg == "--set" && hasValue && parseSetting (value, 0, setting))
            settings.push_back (setting);
        else if (arg == "--at" && hasValue && value.upToFirstOccurrenceOf (":", false, false).containsOnly ("0123456789")
                 && parseSetting (value.fromFirstOccurrenceOf (":", false, false), value.getLargeIntValue(), setting))
            settings.push_back (setting);
        else if (arg == "--restore-state" && hasValue)
            restoreFrom = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--snapshot" && hasValue)
            snapshot = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--save-state" && hasValue)
            saveTo = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--disabled")
        {
            enabled = false;
            continue;
        }
        else
            return fail ("bad option: " + arg);
        ++i;
    }

    juce::String error;
    auto audio = readAudioFile (inputFile, error);
    if (! audio)
        return fail (error);
    if (audio->samples.getNumChannels() != 2)
        return fail ("only stereo files: " + inputFile.getFileName());

    std::string loadError;
    auto plugin = lv2host::Plugin::load (bundle.getFullPathName().toStdString(), QUELOR_LV2_URI, audio->sampleRate, blockSize, loadError);
    if (plugin == nullptr)
        return fail (loadError);
    if (restoreFrom != juce::File() && ! plugin->restoreState (restoreFrom.loadFileAsString().toStdString()))
        return fail ("not a state: " + restoreFrom.getFullPathName());
    plugin->setEnabled (enabled);

    const auto& input = audio->samples;
    const int wanted = input.getNumSamples();
    juce::AudioBuffer<float> output (2, wanted);
    output.clear();
    juce::AudioBuffer<float> in (2, blockSize), out (2, blockSize);
    std::size_t nextSetting = 0;
    std::stable_sort (settings.begin(), settings.end(), [] (const Setting& a, const Setting& b)
                      { return a.frame < b.frame; });

    // Frames run past the input's end by the latency, which the plug-in
    // reports from its first block on.
    for (int start = 0; start < wanted + plugin->latency(); start += blockSize)
    {
        for (; nextSetting < settings.size() && settings[nextSetting].frame <= start; ++nextSetting)
            if (! plugin->setParameter (settings[nextSetting].name.toStdString(), settings[nextSetting].value))
                return fail ("the plug-in has no parameter " + settings[nextSetting].name);

        // The latency is known once the first block has run; until then a whole block.
        const int length = start == 0 ? blockSize : std::min (blockSize, wanted + plugin->latency() - start);
        in.clear();
        const int fromInput = std::clamp (wanted - start, 0, length);
        for (int channel = 0; channel < 2; ++channel)
            if (fromInput > 0)
                in.copyFrom (channel, 0, input, channel, start, fromInput);
        plugin->run (in.getArrayOfReadPointers(), out.getArrayOfWritePointers(), length);

        // Frame start + i of the output belongs at start + i - latency.
        const int latency = plugin->latency();
        for (int i = std::max (0, latency - start); i < length && start + i - latency < wanted; ++i)
            for (int channel = 0; channel < 2; ++channel)
                output.setSample (channel, start + i - latency, out.getSample (channel, i));
    }

    if (saveTo != juce::File() && ! saveTo.replaceWithText (plugin->saveState(), false, false, "\n"))
        return fail ("could not write " + saveTo.getFullPathName());
    if (! writeAudioFileSafely (outputFile, { output, audio->sampleRate }, 32, error))
        return fail (error);

    if (snapshot != juce::File())
    {
        std::string editorError;
        const auto picture = lv2host::pictureOfEditor (*plugin, editorError);
        if (picture.rgb.empty())
            return fail (editorError);
        juce::Image image (juce::Image::RGB, picture.width, picture.height, false);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                data.setPixelColour (x, y, juce::Colour (0xff000000 | picture.rgb[static_cast<size_t> (y * picture.width + x)]));
        if (! writePngThroughTemporary (snapshot, image, error))
            return fail (error);
    }
    return 0;
}
