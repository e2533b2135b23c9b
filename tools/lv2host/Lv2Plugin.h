#pragma once

#include <memory>
#include <string>

// One instance of a stereo LV2 effect, loaded through lilv as an LV2 host
// loads it: the URID map, the options (block lengths, rate) and the
// bounded-block-length feature, parameters sent as patch:Set messages on the
// control port, the host's enabled port, and state saved and restored through
// the plug-in's state interface.
namespace lv2host
{
class Plugin
{
public:
    // The plug-in with this URI from the bundle folder; on failure returns
    // nothing and sets error.
    static std::unique_ptr<Plugin> load (const std::string& bundleFolder, const std::string& uri, double sampleRate, int maxBlockLength, std::string& error);
    ~Plugin();

    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    // Sets a parameter (named by the last part of its URI, in its own range)
    // at the start of the next run. Returns false for a parameter the plug-in
    // does not declare.
    bool setParameter (const std::string& name, float value);

    // The host's enabled port (lv2:enabled): off means the host bypasses it.
    void setEnabled (bool enabled);

    // Processes frames of two channels (at most the maximum block length).
    void run (const float* const* input, float* const* output, int frames);

    // The latency the plug-in reported on its latency port in the last run.
    int latency() const;

    // The plug-in's state as lilv writes it (Turtle), and the same read back.
    std::string saveState() const;
    bool restoreState (const std::string& turtle);

    // What an editor of this instance needs: the instance's handle (the
    // instance-access feature), the host's URID map, and where the plug-in's
    // X11 editor lives (its URI and shared object), empty if it has none.
    void* handle() const;
    void* uridMap() const;
    std::string editorUri() const;
    std::string editorBinary() const;

    // What the instance holds (lilv's world and instance, the ports' buffers).
    struct Parts;

private:
    explicit Plugin (std::unique_ptr<Parts>);
    std::unique_ptr<Parts> parts;
};
}
