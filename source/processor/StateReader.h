#pragma once

#include <juce_core/juce_core.h>

// Reads the XML of a saved-state block in the framework's binary-XML format
// (as copyXmlToBinary writes it), or returns nothing if the block is not one.
// Only the bytes present are read, whatever length the header claims.
//
// Before the framework's XML parser sees the text, two kinds of text it
// mishandles are refused: a multi-byte character cut off at the end of the
// text (the parser reads past the end looking for the rest of it), and a
// processing instruction anywhere but at the start (after text inside an
// element, the parser never returns). The tests show both.
//
// Text that is not strict UTF-8 in other ways (overlong forms, surrogates,
// stray continuation bytes) or holds a control character XML forbids is
// refused too. The parser copes with those; they are refused because no
// state this plug-in or the framework writes can hold them.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
