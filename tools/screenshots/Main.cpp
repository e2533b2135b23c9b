/*
 * Draws the plug-in's editor straight into images and saves them, without a host or a window. One
 * processor lives through the whole run; each editor is made after the parameters have their
 * values and is destroyed before the processor. A picture that cannot be saved does not stop the
 * later ones, but the exit code becomes 1.
 */
#include "editor/Editor.h"
#include "processor/ParameterIds.h"
#include "processor/PlainValue.h"
#include "processor/Quelor.h"
#include "render/SafeFileWrite.h"

#include <iostream>

namespace
{
bool save (juce::Component& editor, const juce::File& file)
{
    juce::String error;
    if (! writePngThroughTemporary (file, editor.createComponentSnapshot (editor.getLocalBounds()), error))
    {
        std::cerr << "quelor-screenshots: " << error << "\n";
        return false;
    }

    std::cout << file.getFullPathName() << "\n";
    return true;
}

juce::Button* findButton (juce::Component& editor, const juce::String& name)
{
    // Looks at direct children only, and at the component's name rather than the text it shows.
    for (auto* child : editor.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
            return button;

    return nullptr;
}
}

// Renders the editor's two pages as a host shows them at 100 %:
// controls.png (a new editor: Strength 40, Expanse off), controls-full.png
// (Strength 100, Expanse on) and about.png. The folder is the only argument.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quelor-screenshots FOLDER\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "quelor-screenshots: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    Quelor processor;
    bool ok = true;

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // save stands before && ok so that it runs even after an earlier failure.
        ok = save (*editor, folder.getChildFile ("controls.png")) && ok;
    }

    // These are plain values, not the 0 to 1 scale: 100 is full Strength.
    setPlainValue (processor.parameters, parameterIds::strength, 100.0f);
    setPlainValue (processor.parameters, parameterIds::expanse, 1.0f);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ok = save (*editor, folder.getChildFile ("controls-full.png")) && ok;

        auto* about = findButton (*editor, "Back plate");

        if (about == nullptr)
        {
            std::cerr << "quelor-screenshots: the editor has no About button\n";
            return 1;
        }

        // Runs the click handler directly, so it has returned before the next picture is taken;
        // triggerClick would deliver the click later, through the message loop.
        about->onClick();
        ok = save (*editor, folder.getChildFile ("about.png")) && ok;
    }

    return ok ? 0 : 1;
}
