// The bundle as an LV2 host's library reads it: lilv's lv2info on the plug-in,
// and sord_validate on its Turtle against the LV2 vocabularies (lv2-dev).
#include "Commands.h"
#include "Lv2Files.h"
#include "host/ExportedSymbols.h"

#include <gtest/gtest.h>

namespace
{
const juce::File bundle = lv2files::bundle();

juce::String lv2info()
{
    // Only the bundle on the path: what lilv finds is what the bundle says.
    const auto result = commands::run ({ QUELOR_LV2INFO, QUELOR_LV2_URI }, { "LV2_PATH=" + bundle.getParentDirectory().getFullPathName() });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    return result.output;
}

// lv2info's block for the port with this symbol, from "Port N:" to the next.
juce::String portBlock (const juce::String& listing, const juce::String& symbol, int& index)
{
    const auto blocks = juce::StringArray::fromTokens (listing.fromFirstOccurrenceOf ("\tPort ", false, false).replace ("\tPort ", "\x01"), "\x01", "");
    for (const auto& block : blocks)
        if (block.contains ("Symbol:      " + symbol + "\n"))
        {
            index = block.getIntValue();
            return block;
        }
    index = -1;
    return {};
}
}

TEST (Lv2Metadata, Lv2infoListsThePluginItsMakerAndItsStateInterface)
{
    const auto listing = lv2info();
    for (const auto* line : { "\tName:              QUELOR\n",
                              "\tClass:             Plugin\n",
                              "\tAuthor:            KORVANDE\n",
                              "\tAuthor Homepage:   " QUELOR_MAKER_SITE "\n",
                              "\tExtension Data:    http://lv2plug.in/ns/ext/state#interface\n" })
        EXPECT_TRUE (listing.contains (line)) << line << " is not in\n"
                                              << listing;
    // No invented or empty mailbox, and no address that is the bundle itself.
    EXPECT_FALSE (listing.contains ("Author Email")) << listing;
    EXPECT_FALSE (listing.contains ("Author Homepage:   file:")) << listing;
    for (const auto* feature : { "urid#map", "options#options", "buf-size#boundedBlockLength" })
        EXPECT_TRUE (listing.fromFirstOccurrenceOf ("Required Features:", false, false).upToFirstOccurrenceOf ("Optional Features:", false, false).contains (feature)) << feature;
}

TEST (Lv2Metadata, Lv2infoListsStereoAudioTheControlPortsAndTheLatencyPort)
{
    const auto listing = lv2info();
    struct Expected
    {
        const char* symbol;
        const char* types;
        const char* designation;
    };
    const Expected ports[] = {
        { "audio_in_1", "lv2core#AudioPort\n\t\t             http://lv2plug.in/ns/lv2core#InputPort", "ext/port-groups#left" },
        { "audio_in_2", "lv2core#AudioPort\n\t\t             http://lv2plug.in/ns/lv2core#InputPort", "ext/port-groups#right" },
        { "audio_out_1", "lv2core#AudioPort\n\t\t             http://lv2plug.in/ns/lv2core#OutputPort", "ext/port-groups#left" },
        { "audio_out_2", "lv2core#AudioPort\n\t\t             http://lv2plug.in/ns/lv2core#OutputPort", "ext/port-groups#right" },
        { "in", "atom#AtomPort\n\t\t             http://lv2plug.in/ns/lv2core#InputPort", "lv2core#control" },
        { "latency", "lv2core#ControlPort\n\t\t             http://lv2plug.in/ns/lv2core#OutputPort", "lv2core#latency" },
        { "enabled", "lv2core#ControlPort\n\t\t             http://lv2plug.in/ns/lv2core#InputPort", "lv2core#enabled" },
    };
    for (const auto& port : ports)
    {
        SCOPED_TRACE (port.symbol);
        int index = -1;
        const auto block = portBlock (listing, port.symbol, index);
        ASSERT_TRUE (block.isNotEmpty()) << listing;
        // lv2info lists a port's types in no fixed order.
        for (const auto& type : juce::StringArray::fromTokens (juce::String (port.types).replace ("\n\t\t             http://lv2plug.in/ns/", " "), " ", ""))
            EXPECT_TRUE (block.contains (type + "\n")) << type << " is not in\n"
                                                       << block;
        EXPECT_TRUE (block.contains ("Designation: http://lv2plug.in/ns/" + juce::String (port.designation) + "\n")) << block;
        if (juce::String (port.symbol) == "latency")
        {
            EXPECT_TRUE (block.contains ("lv2core#reportsLatency")) << block;
            EXPECT_TRUE (listing.contains ("\tHas latency:       yes, reported by port " + juce::String (index) + "\n")) << listing;
        }
    }
}

TEST (Lv2Metadata, TheTurtleValidatesApartFromWhatTheFrameworksTemplatesWrite)
{
    juce::StringArray command { QUELOR_SORD_VALIDATE };
    for (const auto& file : juce::File (QUELOR_LV2_VOCABULARIES).findChildFiles (juce::File::findFiles, true, "*.ttl"))
        command.add (file.getFullPathName());
    const auto ours = bundle.findChildFiles (juce::File::findFiles, false, "*.ttl");
    ASSERT_EQ (ours.size(), 3); // manifest.ttl, dsp.ttl, ui.ttl
    for (const auto& file : ours)
        command.add (file.getFullPathName());
    const auto result = commands::run (command);
    ASSERT_TRUE (result.output.contains ("Found ")) << result.output;

    // Each error: its message, then subject, predicate and object on lines of their own.
    // What the framework's templates write and the build leaves alone: the
    // editor's interfaces listed as extension data and features, and the
    // switches' toggled and enumeration properties on patch parameters.
    struct Known
    {
        const char* message;
        const char* subjectEnd;
        const char* predicate;
    };
    const Known known[] = {
        { "Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData>", ":UI", "http://lv2plug.in/ns/lv2core#extensionData" },
        { "Object not in range <http://lv2plug.in/ns/lv2core#Feature>", ":UI", "http://lv2plug.in/ns/lv2core#optionalFeature" },
        { "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>", ":bypass", "http://lv2plug.in/ns/lv2core#portProperty" },
        { "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>", ":expanse", "http://lv2plug.in/ns/lv2core#portProperty" },
    };
    auto lines = juce::StringArray::fromLines (result.output);
    lines.removeEmptyStrings();
    int errors = 0;
    for (int i = 0; i < lines.size(); ++i)
    {
        if (! lines[i].startsWith ("error: "))
            continue;
        ++errors;
        const auto message = lines[i].fromFirstOccurrenceOf ("error: ", false, false).trim();
        const auto subject = lines[i + 1].trim();
        const auto predicate = lines[i + 2].trim();
        const bool expected = std::any_of (std::begin (known), std::end (known), [&] (const Known& k)
                                           { return message == k.message && subject == QUELOR_LV2_URI + juce::String (k.subjectEnd) && predicate == k.predicate; });
        EXPECT_TRUE (expected) << "unexpected: " << message << " / " << subject << " / " << predicate;
    }
    EXPECT_TRUE (result.output.contains ("Found " + juce::String (errors) + " errors")) << result.output;
}

TEST (Lv2Module, ExportsOnlyTheLv2Entries)
{
    // The plug-in's and the editor's descriptors; the framework, the standard
    // library's template copies and the pictures stay inside.
    EXPECT_EQ (exportedSymbols (bundle.getChildFile ("libQUELOR.so").getFullPathName()), juce::StringArray ({ "lv2_descriptor", "lv2ui_descriptor" }));
}
