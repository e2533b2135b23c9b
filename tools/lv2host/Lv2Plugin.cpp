/*
 * Hosts one plug-in instance through lilv, with everything the instance points to kept in one
 * heap-allocated Parts. Loading fills in the options, finds the plug-in and its ports,
 * instantiates, connects the fixed buffers and activates, in that order. Parameter changes only
 * queue up; the next run writes them into the input atom buffer, makes room for replies and then
 * runs the instance. Saving and restoring state goes through lilv, with two callbacks that carry
 * the values of the host's control ports.
 */
#include "Lv2Plugin.h"

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace lv2host
{
namespace
{
    // Room for a patch:Set per parameter and then some.
    constexpr std::size_t atomBufferBytes = 16384;

    struct PendingSet
    {
        // The number mapped from the parameter's full URI, not from its short name.
        LV2_URID property;
        float value;
    };

    // An atom sequence buffer, aligned as atoms must be.
    struct AtomBuffer
    {
        // 64-bit words give the 8-byte alignment: 16384 / 8 = 2048 words. The vector must not be
        // resized once its address is connected to a port.
        std::vector<std::uint64_t> words = std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));
        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
    };
}

// Members point at each other (features at map, unmap and options, options at the block lengths
// and rate), so a Parts must stay at one address for its whole life.
struct Plugin::Parts
{
    // Declared first because map and unmap are initialised from it.
    UridMap urids;
    LV2_URID_Map map = urids.mapFeature();
    LV2_URID_Unmap unmap = urids.unmapFeature();
    // The options hold the addresses of these values, which load sets before instantiating.
    std::int32_t minBlockLength = 1, maxBlockLength = 0;
    float sampleRate = 0.0f;
    std::array<LV2_Options_Option, 4> options {};
    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The null entry ends the list, as LV2 expects.
    std::array<const LV2_Feature*, 5> features { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string uri;

    // Ports by role.
    std::array<std::uint32_t, 2> audioIn {}, audioOut {};
    std::uint32_t controlIn = 0, controlOut = 0, latencyPort = 0, enabledPort = 0, freeWheelingPort = 0;
    // The plug-in reads and writes these directly, since load connects their addresses once; a new
    // value here is seen at the next run.
    float latencyValue = 0.0f, enabledValue = 1.0f, freeWheelingValue = 0.0f;
    AtomBuffer input, output;
    LV2_Atom_Forge forge {};
    std::vector<PendingSet> pending;

    // Also cleans up after a load that gave up halfway, hence the null checks. The instance goes
    // before the world its plug-in belongs to, and both go before the members they refer to, such
    // as the URID map.
    ~Parts()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        if (world != nullptr)
            lilv_world_free (world);
    }

    // Leaves index untouched if the plug-in has no port of that symbol. The port belongs to the
    // plug-in, so only the name is freed.
    bool findPort (const char* symbol, std::uint32_t& index)
    {
        LilvNode* name = lilv_new_string (world, symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, name);
        lilv_node_free (name);
        if (port == nullptr)
            return false;
        index = lilv_port_get_index (plugin, port);
        return true;
    }

    // Rebuilds the input sequence from the queue. With an empty queue it still writes an empty
    // sequence, or the plug-in would read the previous block's messages again. One Set takes 72
    // bytes after the 16-byte sequence header, so 227 fit into 16384 bytes.
    void writeControlMessages()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (input.words.data()), atomBufferBytes);
        LV2_Atom_Forge_Frame sequenceFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
        for (const auto& set : pending)
        {
            // Each event in a sequence starts with its time; frame 0 puts the change at the start
            // of the block.
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame objectFrame;
            lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, set.property);
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, set.value);
            // Popping closes the object, so that the next event lands beside it and not inside it.
            lv2_atom_forge_pop (&forge, &objectFrame);
        }
        lv2_atom_forge_pop (&forge, &sequenceFrame);
        pending.clear();

        // The plug-in writes its replies into the room the host gives it.
        auto* reply = output.sequence();
        // Needed before each run, because a reply overwrites this header. The size leaves out the
        // atom header itself: 16384 - 8 = 16376 bytes.
        reply->atom.type = urids.map (LV2_ATOM__Chunk);
        reply->atom.size = static_cast<std::uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
    }
};

Plugin::Plugin (std::unique_ptr<Parts> p)
    : parts (std::move (p)) {}
// Defined here, where Parts is a complete type, as unique_ptr needs to delete it.
Plugin::~Plugin() = default;

std::unique_ptr<Plugin> Plugin::load (const std::string& bundleFolder, const std::string& uri, double sampleRate, int maxBlockLength, std::string& error)
{
    auto parts = std::make_unique<Parts>();
    parts->uri = uri;
    parts->maxBlockLength = maxBlockLength;
    parts->sampleRate = static_cast<float> (sampleRate);
    auto& urids = parts->urids;
    const auto intType = urids.map (LV2_ATOM__Int);
    parts->options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), intType, &parts->minBlockLength };
    parts->options[1] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), intType, &parts->maxBlockLength };
    parts->options[2] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), urids.map (LV2_ATOM__Float), &parts->sampleRate };
    // The zero key and null value end the options.
    parts->options[3] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };

    parts->world = lilv_world_new();
    auto folder = bundleFolder;
    // lilv takes a bundle's URI with its trailing slash: "/a/b.lv2" becomes "/a/b.lv2/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    LilvNode* bundle = lilv_new_file_uri (parts->world, nullptr, folder.c_str());
    // Loads this bundle alone, so an installed plug-in with the same URI is not picked up instead.
    lilv_world_load_bundle (parts->world, bundle);
    lilv_node_free (bundle);

    LilvNode* pluginUri = lilv_new_uri (parts->world, uri.c_str());
    parts->plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (parts->world), pluginUri);
    lilv_node_free (pluginUri);
    if (parts->plugin == nullptr)
    {
        error = "no plug-in " + uri + " in " + bundleFolder;
        return nullptr;
    }

    const std::pair<const char*, std::uint32_t*> ports[] = {
        { "audio_in_1", &parts->audioIn[0] },
        { "audio_in_2", &parts->audioIn[1] },
        { "audio_out_1", &parts->audioOut[0] },
        { "audio_out_2", &parts->audioOut[1] },
        { "in", &parts->controlIn },
        { "out", &parts->controlOut },
        { "latency", &parts->latencyPort },
        { "enabled", &parts->enabledPort },
        { "freeWheeling", &parts->freeWheelingPort },
    };
    // One missing port fails the load, so run can use the indices without checking them.
    for (const auto& [symbol, index] : ports)
        if (! parts->findPort (symbol, *index))
        {
            error = std::string ("the plug-in has no port ") + symbol;
            return nullptr;
        }

    parts->instance = lilv_plugin_instantiate (parts->plugin, sampleRate, parts->features.data());
    if (parts->instance == nullptr)
    {
        error = "the plug-in could not be instantiated";
        return nullptr;
    }
    lv2_atom_forge_init (&parts->forge, &parts->map);
    // These buffers keep their addresses, so one connection is enough; the audio ports are
    // connected in run instead.
    lilv_instance_connect_port (parts->instance, parts->controlIn, parts->input.sequence());
    lilv_instance_connect_port (parts->instance, parts->controlOut, parts->output.sequence());
    lilv_instance_connect_port (parts->instance, parts->latencyPort, &parts->latencyValue);
    lilv_instance_connect_port (parts->instance, parts->enabledPort, &parts->enabledValue);
    lilv_instance_connect_port (parts->instance, parts->freeWheelingPort, &parts->freeWheelingValue);
    lilv_instance_activate (parts->instance);
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<Plugin> (new Plugin (std::move (parts)));
}

// Looks for the plug-in's patch:writable statement about its URI, a colon and the name. The value
// is queued without a range check; setting a name twice before a run sends both, in order.
bool Plugin::setParameter (const std::string& name, float value)
{
    const auto property = parts->uri + ":" + name;
    // Only the parameters the plug-in declares as writable.
    LilvNode* writable = lilv_new_uri (parts->world, LV2_PATCH__writable);
    LilvNode* subject = lilv_new_uri (parts->world, parts->uri.c_str());
    LilvNode* object = lilv_new_uri (parts->world, property.c_str());
    const bool declared = lilv_world_ask (parts->world, subject, writable, object);
    lilv_node_free (writable);
    lilv_node_free (subject);
    lilv_node_free (object);
    if (! declared)
        return false;
    parts->pending.push_back ({ parts->urids.map (property.c_str()), value });
    return true;
}

void Plugin::setEnabled (bool enabled) { parts->enabledValue = enabled ? 1.0f : 0.0f; }

// The caller's buffers may differ from call to call, so the audio ports are connected anew each
// time. The messages must be written before the instance runs.
void Plugin::run (const float* const* input, float* const* output, int frames)
{
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        // lilv's port connection takes a pointer to modifiable data; the plug-in only reads its inputs.
        lilv_instance_connect_port (parts->instance, parts->audioIn[channel], const_cast<float*> (input[channel]));
        lilv_instance_connect_port (parts->instance, parts->audioOut[channel], output[channel]);
    }
    parts->writeControlMessages();
    lilv_instance_run (parts->instance, static_cast<std::uint32_t> (frames));
}

// Cuts off any fraction; 0 until the plug-in writes its port.
int Plugin::latency() const { return static_cast<int> (parts->latencyValue); }

void* Plugin::handle() const { return lilv_instance_get_handle (parts->instance); }

// An editor using this map shares the instance's numbers. The pointer is valid as long as this
// Plugin lives.
void* Plugin::uridMap() const { return &parts->map; }

namespace
{
    // The URI and the shared object of the plug-in's X11 editor, as its manifest
    // declares them; empty if it has none.
    std::pair<std::string, std::string> x11Editor (LilvWorld* world, const LilvPlugin* plugin)
    {
        // If several X11 editors are declared, the last one wins, as the loop goes on after a
        // match.
        std::pair<std::string, std::string> found;
        LilvUIs* uis = lilv_plugin_get_uis (plugin);
        LilvNode* x11 = lilv_new_uri (world, "http://lv2plug.in/ns/extensions/ui#X11UI");
        LILV_FOREACH (uis, i, uis)
        {
            const LilvUI* ui = lilv_uis_get (uis, i);
            if (! lilv_ui_is_a (ui, x11))
                continue;
            char* path = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
            found = { lilv_node_as_uri (lilv_ui_get_uri (ui)), path != nullptr ? path : "" };
            lilv_free (path);
        }
        lilv_node_free (x11);
        // Only now, as the URI nodes belong to this collection and had to be copied into strings
        // first.
        lilv_uis_free (uis);
        return found;
    }
}

std::string Plugin::editorUri() const { return x11Editor (parts->world, parts->plugin).first; }

std::string Plugin::editorBinary() const { return x11Editor (parts->world, parts->plugin).second; }

namespace
{
    // The host's input control ports as lilv saves and restores them.
    const void* portValue (const char* symbol, void* userData, std::uint32_t* size, std::uint32_t* type)
    {
        // userData is the Parts that saveState hands to lilv.
        auto& parts = *static_cast<Plugin::Parts*> (userData);
        *size = sizeof (float);
        *type = parts.urids.map (LV2_ATOM__Float);
        if (std::strcmp (symbol, "enabled") == 0)
            return &parts.enabledValue;
        if (std::strcmp (symbol, "freeWheeling") == 0)
            return &parts.freeWheelingValue;
        *size = 0;
        // Any other symbol reports no value.
        return nullptr;
    }

    // Takes only values of a float's size and ignores their type; other symbols are left alone.
    void setPortValue (const char* symbol, void* userData, const void* value, std::uint32_t size, std::uint32_t)
    {
        auto& parts = *static_cast<Plugin::Parts*> (userData);
        if (size != sizeof (float))
            return;
        if (std::strcmp (symbol, "enabled") == 0)
            std::memcpy (&parts.enabledValue, value, sizeof (float));
        else if (std::strcmp (symbol, "freeWheeling") == 0)
            std::memcpy (&parts.freeWheelingValue, value, sizeof (float));
    }
}

std::string Plugin::saveState() const
{
    // The four null folders mean that no place for files is offered to the plug-in.
    LilvState* state = lilv_state_new_from_instance (parts->plugin, parts->instance, &parts->map, nullptr, nullptr, nullptr, nullptr, portValue, parts.get(), LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, parts->features.data());
    if (state == nullptr)
        return {};
    char* text = lilv_state_to_string (parts->world, &parts->map, &parts->unmap, state, "urn:quelor:lv2host:state", nullptr);
    // An empty result means failure, here as above.
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return result;
}

// True means that the text could be read as a state. Restoring may overwrite the enabled value, so
// call setEnabled afterwards if the caller's choice is to win. Parameters still queued are sent at
// the next run, on top of the restored state.
bool Plugin::restoreState (const std::string& turtle)
{
    LilvState* state = lilv_state_new_from_string (parts->world, &parts->map, turtle.c_str());
    if (state == nullptr)
        return false;
    lilv_state_restore (state, parts->instance, setPortValue, parts.get(), 0, parts->features.data());
    lilv_state_free (state);
    return true;
}
}
