#include "SafeFileWrite.h"

bool writeThroughTemporary (const juce::File& destination,
                            const std::function<bool (std::unique_ptr<juce::FileOutputStream>)>& write,
                            juce::String& error)
{
    const auto temporary = destination.getSiblingFile ("." + destination.getFileName() + ".partial").getNonexistentSibling();
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);
    const bool written = stream->openedOk() && write (std::move (stream));

    if (! written || ! temporary.moveFileTo (destination))
    {
        temporary.deleteFile();
        error = "cannot write " + destination.getFullPathName();
        return false;
    }
    return true;
}

bool writePngThroughTemporary (const juce::File& destination, const juce::Image& picture, juce::String& error)
{
    return writeThroughTemporary (
        destination,
        [&picture] (std::unique_ptr<juce::FileOutputStream> stream)
        { return juce::PNGImageFormat().writeImageToStream (picture, *stream); },
        error);
}
