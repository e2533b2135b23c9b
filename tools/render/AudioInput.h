#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>
#include <vector>

struct sf_private_tag; // libsndfile's SNDFILE

// An audio file opened to be read in blocks, from its first frame to the last
// one it holds. The encoding is recognised by the file's content, whatever its
// name: WAV (WAVE_FORMAT_EXTENSIBLE too), RF64, Wave64, AIFF and AIFF-C with
// 8 to 32-bit integer, 32 or 64-bit floating point, mu-law or A-law samples,
// and FLAC.
class AudioInput
{
public:
    ~AudioInput();
    AudioInput (const AudioInput&) = delete;
    AudioInput& operator= (const AudioInput&) = delete;

    // Opens the file at path (its bytes as the file system has them; name is
    // how messages show it). A file that holds less than its header declares
    // (or audio behind a header that declares none) is refused with a one-line
    // error, unless salvage is set: then what is there is read and warning
    // tells what happened. On failure returns nothing and sets error.
    static std::unique_ptr<AudioInput> open (const std::string& path, const juce::String& name, bool salvage, juce::String& error, juce::String& warning);

    double sampleRate() const { return rate; }
    int channels() const { return channelCount; }
    juce::int64 frames() const { return length; }

    // Reads the next count frames into the first count frames of buffer.
    bool read (juce::AudioBuffer<float>& buffer, int count);

private:
    AudioInput (sf_private_tag* handle, double rate, int channels, juce::int64 length);

    sf_private_tag* handle;
    double rate;
    int channelCount;
    juce::int64 length, position = 0;
    std::vector<float> interleaved;
};
