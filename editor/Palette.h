#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's fixed colours. Views that are not framework widgets paint with
// these directly; the look and feel maps them onto the framework's colour ids.
namespace Palette
{
inline const juce::Colour accent { 0xffe8a33du };
inline const juce::Colour diagramEdge { 0xff6e6e78u };
inline const juce::Colour background { 0xff1f1f25u };
inline const juce::Colour blackKeyBottom { 0xff17171du };
inline const juce::Colour blackKeyTop { 0xff2c2c36u };
inline const juce::Colour outputOperator = accent;
inline const juce::Colour outline { 0xff3f3f49u };
inline const juce::Colour controlFill { 0xff2a2a31u };
inline const juce::Colour buttonDown { 0xff232329u };
inline const juce::Colour buttonOver { 0xff32323cu };
inline const juce::Colour dimText { 0xff8e8e98u };
inline const juce::Colour knobBottom { 0xff232329u };
inline const juce::Colour knobTop { 0xff30303au };
inline const juce::Colour knobOutline { 0xff43434eu };
inline const juce::Colour track { 0xff3a3a44u };
inline const juce::Colour text { 0xffb8b8c0u };
inline const juce::Colour modulator { 0xff4e6e8cu };
inline const juce::Colour outBoxOutline { 0xff3f3f49u };
inline const juce::Colour outBoxFill { 0xff2e2e36u };
inline const juce::Colour mutedOutline { 0xff33333du };
inline const juce::Colour recessedFill { 0xff26262cu };
inline const juce::Colour knobPointer { 0xffe8e8ecu };
inline const juce::Colour highlight = accent;
inline const juce::Colour brightText { 0xffececf0u };
inline const juce::Colour valueText { 0xffd8d8deu };
inline const juce::Colour whiteKeyTop { 0xffe6e6eau };
inline const juce::Colour whiteKeyBottom { 0xffb9b9c2u };
} // namespace Palette

// Both stars lie beyond ASCII, so they are built from their UTF-8 bytes rather
// than from a literal whose meaning would depend on the compiler's charset.
inline const juce::String starFilled = juce::String::fromUTF8 ("\xe2\x98\x85");
inline const juce::String starEmpty = juce::String::fromUTF8 ("\xe2\x98\x86");
