/*
 * Makes a button that keeps its own on/off state.
 */
#include "Lamp.h"

Lamp::Lamp (const juce::String& name)
    : juce::Button (name)
{
    // Without this, clicks leave the toggle state unchanged.
    setClickingTogglesState (true);
}
