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
// The parser also recurses once per level of nesting, and its time grows with
// the square of the depth, so text that nests elements deeper than
// deepestStateNesting is refused, found in one pass before any parsing. A
// document type declaration is refused too: its entities could expand into
// elements that no scan of the text sees. The state needs two levels (the
// root and its parameters) and a few hundred bytes; a block larger than
// largestStateBytes is refused unread, so that whatever a block holds, it is
// read or refused in a few milliseconds (the processor benchmark's
// stateRestored times the worst blocks of that size).
//
// Text that is not strict UTF-8 in other ways (overlong forms, surrogates,
// stray continuation bytes) or holds a control character XML forbids is
// refused too. The parser copes with those; they are refused because no
// state this plug-in or the framework writes can hold them.
constexpr int deepestStateNesting = 16;
constexpr int largestStateBytes = 1 << 16;

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
