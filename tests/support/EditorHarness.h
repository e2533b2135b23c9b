#pragma once

#include "editor/AboutPage.h"
#include "editor/Dial.h"
#include "editor/Editor.h"
#include "editor/Lamp.h"
#include "processor/ParameterIds.h"
#include "processor/PlainValue.h"
#include "processor/Quelor.h"

#include <gtest/gtest.h>

#include <memory>

// How often the editor was marked for repainting: as a whole (its own repaint())
// or in part (a child repainting itself). Installed as the editor's cached
// image, which sees every invalidation the editor receives.
struct RepaintLog
{
    int whole = 0, part = 0;

    void clear() { whole = part = 0; }
};

struct RepaintRecorder final : juce::CachedComponentImage
{
    explicit RepaintRecorder (RepaintLog& logToUse)
        : log (logToUse) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++log.whole > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++log.part > 0; }
    void releaseResources() override {}

    RepaintLog& log;
};

// One processor with its editor as a host opens it, and the editor's
// components found the way a user finds them: by their names.
struct EditorHarness
{
    EditorHarness()
    {
        editor.reset (processor.createEditorIfNeeded());
        editor->setVisible (true);
        editor->setCachedComponentImage (new RepaintRecorder (repaints));
        repaints.clear();
    }

    // As the plug-in wrapper closes the window.
    ~EditorHarness()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The first component inside the editor, at any depth, of the type and
    // (unless empty) the name asked for.
    template <typename Type>
    Type& child (const juce::String& name) const
    {
        if (auto* found = find<Type> (*editor, name))
            return *found;

        ADD_FAILURE() << "the editor holds no component named " << name;
        throw std::runtime_error ("missing child");
    }

    template <typename Type>
    static Type* find (juce::Component& parent, const juce::String& name)
    {
        for (auto* component : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*> (component); typed != nullptr && (name.isEmpty() || component->getName() == name))
                return typed;

            if (auto* inner = find<Type> (*component, name))
                return inner;
        }

        return nullptr;
    }

    // Where the component lies in the window.
    juce::Rectangle<int> inWindow (const juce::Component& component) const
    {
        return editor->getLocalArea (&component, component.getLocalBounds());
    }

    // Whether the component would be seen in the open window: it and every
    // component between it and the editor are visible.
    bool shows (const juce::Component& component) const
    {
        for (auto* c = &component; c != editor.get(); c = c->getParentComponent())
            if (c == nullptr || ! c->isVisible())
                return false;

        return true;
    }

    Dial& dial() const { return child<Dial> ("Strength"); }
    Lamp& lamp() const { return child<Lamp> ("Expanse"); }
    juce::HyperlinkButton& aboutButton() const { return child<juce::HyperlinkButton> ("Back plate"); }
    juce::HyperlinkButton& websiteLink() const { return child<juce::HyperlinkButton> ("korvande.audio"); }
    juce::HyperlinkButton& supportLink() const { return child<juce::HyperlinkButton> ("Discord support"); }
    AboutPage& aboutPage() const { return child<AboutPage> ({}); }

    // Host automation, on the message thread as hosts' main-thread changes arrive.
    void automate (const char* id, float plainValue) { setPlainValue (processor.parameters, id, plainValue); }

    float parameter (const char* id) const
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    void turnPage() { aboutButton().onClick(); }

    juce::Image snapshot() const { return editor->createComponentSnapshot (editor->getLocalBounds()); }

    Quelor processor;
    RepaintLog repaints; // outlives the editor, whose teardown still repaints
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// A left click delivered to whatever component of the editor lies under the
// point, as the window would deliver it.
inline juce::Component* clickAt (juce::Component& editor, juce::Point<int> point)
{
    auto* target = editor.getComponentAt (point);

    if (target == nullptr)
        return nullptr;

    const auto local = target->getLocalPoint (&editor, point).toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (source, local, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, target, target, now, local, now, 1, false);
    };

    target->mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    target->mouseUp (event ({}));
    return target;
}
