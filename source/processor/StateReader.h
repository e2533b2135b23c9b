#pragma once

#include <juce_core/juce_core.h>

// Reads the XML of a saved-state block in the framework's binary-XML format
// (as copyXmlToBinary writes it), or returns nothing if the block is not one.
// Unlike the framework's own reader it first refuses text that the framework's
// XML parser mishandles: text that is not strict UTF-8 or holds a control
// character XML forbids (the parser runs past its end), and a processing
// instruction after the start (the parser never returns). Neither can be in a
// state this plug-in or the framework wrote.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
