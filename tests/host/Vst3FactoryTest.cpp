// Reads the built module's factory the way any VST3 host's scanner does: load
// the shared object, enter the module, ask the factory what it offers.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include "ExportedSymbols.h"
#include "support/TestBundle.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

using namespace Steinberg;

namespace
{
// Loads the module afresh for each test, so one test's references or failure cannot carry over to
// the next. GoogleTest skips the test body when a fatal assertion fails in SetUp but still runs
// TearDown, which therefore has to cope with a module that was only partly opened.
class Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every undefined function at load, so a missing library or symbol fails
        // here with dlerror's text and not later in the middle of a call. RTLD_LOCAL keeps the
        // module's symbols out of the lookups of objects loaded later.
        handle = dlopen (testbundle::binaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        using Entry = bool (*) (void*);
        auto moduleEntry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        ASSERT_NE (moduleEntry, nullptr);
        // On Linux the module entry takes the dlopen handle, and it has to succeed before the
        // factory is asked for.
        ASSERT_TRUE (moduleEntry (handle));
        auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        // The order matters: the factory's code lives in the module, so it is released first, then
        // the module is left, and only then is the object unloaded.
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            // Looked up again and tested for null, because SetUp may have stopped before anything
            // was known about the module's entries.
            if (auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                moduleExit();
            dlclose (handle);
        }
    }

    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
};
}

TEST_F (Module, ExportsOnlyTheVst3Entries)
{
    // These are the entry names of other plug-in formats. dlsym on a handle also searches the
    // object's dependencies, so null means that none of those offers the name either, which the
    // list of the module's own exports below cannot show.
    EXPECT_EQ (dlsym (handle, "VSTPluginMain"), nullptr);
    EXPECT_EQ (dlsym (handle, "lv2_descriptor"), nullptr);
    // Nothing else either: another plug-in in the same host must not bind to
    // this module's copies of the framework, the standard library or the pictures.
    EXPECT_EQ (exportedSymbols (testbundle::binaryPath()), juce::StringArray ({ "GetPluginFactory", "ModuleEntry", "ModuleExit" }));
}

TEST_F (Module, FactoryNamesTheMakerAndListsThreeClassesInOrder)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "KORVANDE");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // Compares the whole flag word, so any extra flag beside kUnicode fails too.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    // The sub-categories, version and SDK version are only in the class info of this later
    // interface. The query hands over a reference of its own, given back at the end of the test.
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)), kResultOk);

    struct Expected
    {
        const char* category;
        const char* subCategories;
    };
    // Matched by index, so a change of order fails even if all three classes are present: index 1,
    // for example, has to be the controller. The test below relies on the audio class being at
    // index 0.
    const Expected expected[] = {
        { "Audio Module Class", "Fx|Spatial" },
        { "Component Controller Class", "Fx|Spatial" },
        { "Plugin Compatibility Class", "" },
    };
    ASSERT_EQ (factory2->countClasses(), 3);
    for (int32 index = 0; index < 3; ++index)
    {
        PClassInfo2 classInfo {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &classInfo), kResultOk);
        EXPECT_STREQ (classInfo.category, expected[index].category);
        EXPECT_STREQ (classInfo.subCategories, expected[index].subCategories);
        EXPECT_STREQ (classInfo.name, "QUELOR");
        EXPECT_STREQ (classInfo.vendor, "KORVANDE");
        EXPECT_STREQ (classInfo.version, QUELOR_VERSION);
        EXPECT_STREQ (classInfo.sdkVersion, "VST 3.7.12");
        EXPECT_EQ (classInfo.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (classInfo.classFlags, 0u);
    }
    factory2->release();
}

TEST_F (Module, ComponentHasOneAudioBusEachWayAndNoEventBuses)
{
    PClassInfo classInfo {};
    ASSERT_EQ (factory->getClassInfo (0, &classInfo), kResultOk);
    Vst::IComponent* component = nullptr;
    ASSERT_EQ (factory->createInstance (classInfo.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component)), kResultOk);
    ASSERT_NE (component, nullptr);
    // A null host context is passed, so the component has to start without any host services. A
    // successful initialize is paired with terminate before the last release.
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    Vst::BusInfo bus {};
    ASSERT_EQ (component->getBusInfo (Vst::kAudio, Vst::kInput, 0, bus), kResultOk);
    // The count of one bus above says nothing of its width; this pins the input to stereo before
    // any host has arranged the buses.
    EXPECT_EQ (bus.channelCount, 2);

    component->terminate();
    component->release();
}
