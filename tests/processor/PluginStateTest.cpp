/*
 * Saves and restores the processor's state and checks what survives, what is corrected and what is
 * refused. States come either from a processor's own save or from hand-written XML wrapped in the
 * same binary layout, and go back in through the call a host makes. The results are read from the
 * parameters, the preset index, the editor scale and the snapshot behind the modified mark. Most
 * targets start from values that differ from the expected ones, so a restore that did nothing
 * would show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "tests/presets/UserDataFolderFixture.h"

namespace
{
using ::testing::ElementsAre;

juce::MemoryBlock stateOf (FmSynthAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A state block laid out as the framework writes one, around any text.
juce::MemoryBlock blockFromXml (const juce::String& xmlText)
{
    // The length counts UTF-8 bytes without the closing zero and is stored little-endian. The zero
    // is appended with the text, so a block is 4 + 4 + numBytes + 1 bytes long.
    const auto numBytes = xmlText.getNumBytesAsUTF8();
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) numBytes);
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    block.append (&length, 4);
    block.append (xmlText.toRawUTF8(), numBytes + 1);
    return block;
}

void restore (FmSynthAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // Passes the block's true size, which may disagree with the length written inside it; some
    // tests below depend on that.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

std::unique_ptr<juce::XmlElement> xmlOf (FmSynthAudioProcessor& processor)
{
    const auto block = stateOf (processor);
    // Gives null when the block does not decode, so callers assert on the result before they use
    // it.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

std::vector<float> normalisedValues (FmSynthAudioProcessor& processor)
{
    // Values from 0 to 1 in the host's parameter order, so that two instances can be compared
    // element by element.
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Every parameter away from its default, each to a different place.
void setEveryParameter (FmSynthAudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    // Parameter 0 gets 0.13, parameter 1 gets 0.507, parameter 2 gets 0.884, and parameter 3 wraps
    // from 1.261 to 0.261.
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (std::fmod (0.13f + 0.377f * (float) i, 1.0f));
}

using PluginState = UserDataFolderTest;
} // namespace

// Reads the saved bytes by hand instead of through the framework's decoder, so that a change in
// the layout itself is noticed.
TEST_F (PluginState, blockIsTheFrameworksBinaryXmlWithTheRootAttributesAndEveryParameter)
{
    FmSynthAudioProcessor processor;
    processor.presetIndex = 12;
    processor.editorScale = 1.25f;

    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    const auto size = block.getSize();

    // Eight header bytes and the closing zero make nine; anything longer holds text. The assertion
    // also guards the reads of bytes 4 to 7 and of the last byte below.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Put together byte by byte, lowest first, so the check gives the same result on a machine of
    // either byte order.
    const auto length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8)
                        | ((juce::uint32) bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    EXPECT_EQ (length, size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length);
    // The XML declaration and the root element share one line with a single space between them;
    // the next check excludes line breaks in the rest of the text.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <FmSynth ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "FmSynth");
    // Number and order of the root's attributes are both fixed here, as later tests rely on
    // attributes keeping their places.
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "presetIndex");
    EXPECT_EQ (xml->getAttributeName (1), "presetBankVersion");
    EXPECT_EQ (xml->getAttributeName (2), "editorScale");
    EXPECT_EQ (xml->getIntAttribute ("presetIndex"), 12);
    EXPECT_EQ (xml->getStringAttribute ("presetBankVersion"), "2");
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("editorScale"), 1.25);

    std::vector<juce::String> childIds;
    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        childIds.push_back (child->getStringAttribute ("id"));
    }

    std::vector<juce::String> hostOrder;
    for (auto* parameter : processor.getParameters())
        hostOrder.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID());

    // Sorted because the children's order is not part of the promise. Comparing the whole lists
    // still catches a missing, foreign or doubled id.
    std::sort (childIds.begin(), childIds.end());
    std::sort (hostOrder.begin(), hostOrder.end());
    EXPECT_EQ (childIds, hostOrder) << "one PARAM child for each parameter";
}

TEST_F (PluginState, restoreBringsBackEveryParameterTheIndexAndTheScale)
{
    FmSynthAudioProcessor source;
    setEveryParameter (source);
    source.presetIndex = 42;
    source.editorScale = 0.75f;

    FmSynthAudioProcessor target;
    restore (target, stateOf (source));

    EXPECT_EQ (normalisedValues (target), normalisedValues (source));
    EXPECT_EQ (target.presetIndex, 42);
    EXPECT_EQ (target.editorScale.load(), 0.75f);
    // Compares whole blocks, so saving a restored instance must reproduce the order of attributes
    // and children too, not just their values.
    EXPECT_EQ (stateOf (target), stateOf (source));
}

// Restoring stores the preset index without loading that preset, and takes the restored values as
// the new reference. A sound saved as modified therefore comes back as unmodified until the next
// edit.
TEST_F (PluginState, restoredValuesAreTheReferenceForModifiedNotThePresetsOwn)
{
    FmSynthAudioProcessor source;
    source.loadPreset (70);
    setPlain (source, "filter_cutoff", 777.0f);
    ASSERT_TRUE (source.isPresetModified());

    FmSynthAudioProcessor target;
    restore (target, stateOf (source));

    EXPECT_EQ (target.presetIndex, 70);
    EXPECT_FLOAT_EQ (plainValue (target, "filter_cutoff"), 777.0f) << "the preset's own values are not applied";
    EXPECT_FALSE (target.isPresetModified());

    // A step from 777 to 778 is enough to count as an edit against the restored reference.
    setPlain (target, "filter_cutoff", 778.0f);
    EXPECT_TRUE (target.isPresetModified());
}

// A state with no bank version is treated like version 1: indices below 64 stay, those from 64 up
// move up by 64. User presets start at 128, so an old 70 becomes 134, which is the seventh user
// preset; with just six of them it names nothing and becomes -1. Version 2 indices are taken as
// they are. The last two cases are a number too large for an int and the largest int, to which 64
// cannot be added without overflow.
TEST_F (PluginState, presetIndexIsMigratedFromOldBanksAndDroppedWhenItNamesNoPreset)
{
    const struct
    {
        const char* attributes;
        int numUserPresets;
        int expected;
    } cases[] = {
        { "presetIndex=\"70\"", 7, 134 },
        { "presetIndex=\"70\"", 6, -1 },
        { "presetIndex=\"70\" presetBankVersion=\"1\"", 7, 134 },
        { "presetIndex=\"70\" presetBankVersion=\"2\"", 0, 70 },
        { "presetIndex=\"63\" presetBankVersion=\"1\"", 0, 63 },
        { "presetIndex=\"64\"", 1, 128 },
        { "presetIndex=\"127\" presetBankVersion=\"2\"", 0, 127 },
        { "presetIndex=\"128\" presetBankVersion=\"2\"", 0, -1 },
        { "presetIndex=\"128\" presetBankVersion=\"2\"", 1, 128 },
        { "presetIndex=\"-5\" presetBankVersion=\"2\"", 0, -1 },
        { "presetBankVersion=\"2\"", 0, -1 },
        { "presetIndex=\"99999999999\" presetBankVersion=\"2\"", 3, -1 },
        { "presetIndex=\"2147483647\"", 3, -1 },
    };

    for (const auto& c : cases)
    {
        // A new home for each case keeps the user presets of earlier cases from being counted. The
        // files are written before the processor is built, so they are already there whenever it
        // looks for them.
        TemporaryHome freshHome;
        for (int i = 0; i < c.numUserPresets; ++i)
            writePreset ("User " + juce::String (i) + ".velorin");

        FmSynthAudioProcessor processor;
        // No case expects 3, so an index left over from before the restore cannot pass.
        processor.presetIndex = 3;
        restore (processor, blockFromXml (juce::String ("<FmSynth ") + c.attributes + " editorScale=\"1.0\"/>"));
        EXPECT_EQ (processor.presetIndex, c.expected) << c.attributes << " with " << c.numUserPresets;
    }
}

TEST_F (PluginState, editorScaleIsClampedAndDefaultsToOne)
{
    // The limits are 0.6 and 1.6, and 1.0 is used when the attribute is absent. Text that is no
    // number ends at the lower limit, and so does NaN, which fails every ordered comparison and
    // would slip through a clamp made of those alone.
    const struct { const char* attribute; float expected; } cases[] = {
        { "editorScale=\"0.2\"", 0.6f },  { "editorScale=\"5\"", 1.6f },   { "editorScale=\"1.25\"", 1.25f },
        { "editorScale=\"0.6\"", 0.6f },  { "", 1.0f },                    { "editorScale=\"big\"", 0.6f },
        { "editorScale=\"nan\"", 0.6f },  { "editorScale=\"-inf\"", 0.6f },
    };

    for (const auto& c : cases)
    {
        FmSynthAudioProcessor processor;
        // 1.4 is not among the expected scales. The index and op1_level are checked too, since an
        // odd scale must not stop the rest of the state from being restored.
        processor.editorScale = 1.4f;
        setPlain (processor, "op1_level", 0.1f);

        restore (processor, blockFromXml (juce::String ("<FmSynth presetIndex=\"5\" presetBankVersion=\"2\" ")
                                          + c.attribute + "><PARAM id=\"op1_level\" value=\"0.33\"/></FmSynth>"));

        EXPECT_EQ (processor.editorScale.load(), c.expected) << c.attribute;
        EXPECT_EQ (processor.presetIndex, 5) << c.attribute;
        EXPECT_FLOAT_EQ (plainValue (processor, "op1_level"), 0.33f) << c.attribute;
    }
}

// Refusal is all or nothing: parameters, index, scale and snapshot must keep their values from
// before the call.
TEST_F (PluginState, blocksThatAreNoStateOfThisPlugInChangeNothing)
{
    // A genuine state is the base for the damaged copies, so each of them fails for its one
    // altered field.
    const auto valid = [] {
        FmSynthAudioProcessor other;
        return stateOf (other);
    }();

    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroLength = valid;
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    auto topBitLength = valid;
    // Byte 7 is the highest byte of the length; with its top bit set, the length is negative when
    // read as a signed 32-bit number.
    static_cast<unsigned char*> (topBitLength.getData())[7] = 0x80;
    const juce::MemoryBlock eightBytes (valid.getData(), 8);
    juce::MemoryBlock notXml;
    // The size is given because the literal contains zeros. The declared length of 8 covers the
    // seven characters and the closing zero, so the header agrees with the block and it is the
    // text that must be refused.
    notXml.append ("VC2!\x08\x00\x00\x00not xml\0", 16);
    juce::MemoryBlock brokenUtf8 = blockFromXml ("<FmSynth editorScale=\"0.7\" presetIndex=\"1\"><E a=\"??\"/></FmSynth>");
    // Counting back from the end: the closing zero, ten characters of the root's end tag, two that
    // close E, one quote and the two question marks make 16. Those two bytes become 0xff, which
    // never occurs in UTF-8.
    std::memset (static_cast<char*> (brokenUtf8.getData()) + brokenUtf8.getSize() - 16, 0xff, 2);

    // Index, scale and parameter around the inserted text are all valid, so a restore that skipped
    // the odd part and applied the rest would change the processor and fail.
    const auto hidden = [] (const char* inside) {
        return blockFromXml ("<FmSynth presetIndex=\"2\" editorScale=\"0.7\">" + juce::String (inside)
                             + "<PARAM id=\"op1_level\" value=\"0\"/></FmSynth>");
    };

    const struct { const char* what; juce::MemoryBlock block; } cases[] = {
        { "empty", {} },
        { "eight bytes", eightBytes },
        { "another magic", wrongMagic },
        { "zero length", zeroLength },
        { "negative length", topBitLength },
        { "text that is no XML", notXml },
        { "text that is no UTF-8", brokenUtf8 },
        { "a processing instruction before text", hidden ("<?pi x?>text") },
        { "a comment", hidden ("<!-- note -->") },
        { "another root", blockFromXml ("<OtherSynth presetIndex=\"1\" editorScale=\"0.7\"><PARAM id=\"op1_level\" value=\"0\"/></OtherSynth>") },
    };

    for (const auto& c : cases)
    {
        FmSynthAudioProcessor processor;
        setEveryParameter (processor);
        processor.presetIndex = 9;
        processor.editorScale = 1.3f;
        // A one-element snapshot serves as a marker: taking a new snapshot of the parameters would
        // replace it.
        processor.presetSnapshot = { 0.5f };
        const auto before = normalisedValues (processor);

        // The empty case passes a null pointer with size 0.
        processor.setStateInformation (c.block.getSize() > 0 ? c.block.getData() : nullptr, (int) c.block.getSize());

        EXPECT_EQ (normalisedValues (processor), before) << c.what;
        EXPECT_EQ (processor.presetIndex, 9) << c.what;
        EXPECT_EQ (processor.editorScale.load(), 1.3f) << c.what;
        EXPECT_EQ (processor.presetSnapshot, std::vector<float> { 0.5f }) << c.what;
    }
}

// A parser that recurses per level could exhaust the stack, so depth has to be limited before that
// happens. A hundred levels must still load, which keeps the limit from refusing modest nesting.
TEST_F (PluginState, stateNestedTooDeeplyForTheParserIsRefusedWithoutACrash)
{
    const auto nested = [] (const std::string& open, const std::string& close, int depth) {
        std::string text ("<FmSynth presetIndex=\"6\" editorScale=\"1\">");
        for (int i = 0; i < depth; ++i)
            text += open;
        for (int i = 0; i < depth; ++i)
            text += close;
        // Placed after the nested elements, so that an accepted state proves the text was read to
        // its end.
        text += "<PARAM id=\"op1_level\" value=\"0.25\"/></FmSynth>";
        return blockFromXml (juce::String::fromUTF8 (text.data(), (int) text.size()));
    };

    const struct { const char* what; juce::MemoryBlock block; bool accepted; } cases[] = {
        { "a hundred levels", nested ("<a>", "</a>", 100), true },
        { "a hundred thousand levels", nested ("<a>", "</a>", 100000), false },
        { "levels behind quoted closers", nested ("<a b=\"/>\" c='</x>'>", "</a>", 100000), false },
    };

    for (const auto& c : cases)
    {
        FmSynthAudioProcessor processor;
        restore (processor, c.block);
        // When refused, the new processor keeps its starting values, index -1 and level 0.8.
        EXPECT_EQ (processor.presetIndex, c.accepted ? 6 : -1) << c.what;
        EXPECT_FLOAT_EQ (plainValue (processor, "op1_level"), c.accepted ? 0.25f : 0.8f) << c.what;
    }
}

TEST_F (PluginState, rootNameIsComparedWithoutRegardToCase)
{
    FmSynthAudioProcessor processor;
    restore (processor, blockFromXml ("<fmsynth presetIndex=\"4\" presetBankVersion=\"2\" editorScale=\"1.1\">"
                                      "<PARAM id=\"filter_cutoff\" value=\"440\"/></fmsynth>"));

    EXPECT_EQ (processor.presetIndex, 4);
    EXPECT_FLOAT_EQ (processor.editorScale.load(), 1.1f);
    EXPECT_FLOAT_EQ (plainValue (processor, "filter_cutoff"), 440.0f);
}

// Attributes that are already there are overwritten where they stand, while editorScale, absent
// from the restored text, is added at the end. The bank version goes from 1 to 2 on saving.
TEST_F (PluginState, extraAttributesAndChildrenSurviveARoundTripInPlace)
{
    FmSynthAudioProcessor processor;
    restore (processor, blockFromXml ("<FmSynth custom=\"x\" presetIndex=\"3\" presetBankVersion=\"1\" other=\"y\">"
                                      "<PARAM id=\"op1_level\" value=\"0.25\"/><Extra note=\"keep\"/></FmSynth>"));
    processor.editorScale = 0.9f;

    const auto xml = xmlOf (processor);
    ASSERT_NE (xml, nullptr);

    std::vector<juce::String> attributeNames;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributeNames.push_back (xml->getAttributeName (i));

    EXPECT_THAT (attributeNames, ElementsAre ("custom", "presetIndex", "presetBankVersion", "other", "editorScale"));
    EXPECT_EQ (xml->getStringAttribute ("presetBankVersion"), "2");
    EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute ("editorScale"), 0.9f);

    const auto* extra = xml->getChildByName ("Extra");
    ASSERT_NE (extra, nullptr);
    EXPECT_EQ (extra->getStringAttribute ("note"), "keep");
    // One PARAM for each of the 60 parameters plus the Extra element; the op1_level child that was
    // restored is reused, not doubled.
    EXPECT_EQ (xml->getNumChildElements(), 61);
}

// XML forbids a repeated attribute, yet such a state is accepted here, with the first value
// winning: 1 over 7 and -41.3 over 0.42.
TEST_F (PluginState, attributeGivenTwiceRestoresAndIsWrittenAgainAsItsFirstValue)
{
    FmSynthAudioProcessor processor;
    restore (processor, blockFromXml ("<FmSynth presetIndex=\"1\" presetBankVersion=\"2\" editorScale=\"1\" presetIndex=\"7\">"
                                      "<PARAM id=\"op3_fine\" value=\"-41.3\" value=\"0.42\"/></FmSynth>"));
    EXPECT_EQ (processor.presetIndex, 1);
    EXPECT_NEAR (plainValue (processor, "op3_fine"), -41.3f, 1e-4f);

    FmSynthAudioProcessor copy;
    // A second trip shows that the saved block can be read again and still holds the first values.
    restore (copy, stateOf (processor));
    EXPECT_EQ (copy.presetIndex, 1);
    EXPECT_EQ (normalisedValues (copy), normalisedValues (processor));
}

TEST_F (PluginState, notANumberInAStoredValueNeverReachesTheParameters)
{
    FmSynthAudioProcessor processor;
    // The last child is not a PARAM but carries a parameter's id, so its value has to be kept from
    // becoming NaN as well.
    restore (processor, blockFromXml ("<FmSynth presetIndex=\"-1\" presetBankVersion=\"2\" editorScale=\"1\">"
                                      "<PARAM id=\"op1_level\" value=\"nan\"/><PARAM id=\"algorithm\" value=\"NaN\"/>"
                                      "<PARAM id=\"filter_cutoff\" value=\"inf\"/><PARAM id=\"op2_level\" value=\"abc\"/>"
                                      "<Other id=\"op3_level\" value=\"nan\"/></FmSynth>"));

    for (auto* parameter : processor.getParameters())
        EXPECT_FALSE (std::isnan (parameter->getValue()))
            << dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();

    // NaN and unreadable text become 0, not the default, which is 0.8 for op1_level. Infinity ends
    // at the top of the range, 20000 for the cutoff.
    EXPECT_EQ (plainValue (processor, "op1_level"), 0.0f);
    EXPECT_EQ (plainValue (processor, "algorithm"), 0.0f);
    EXPECT_EQ (plainValue (processor, "filter_cutoff"), 20000.0f);
    EXPECT_EQ (plainValue (processor, "op2_level"), 0.0f);
    EXPECT_EQ (plainValue (processor, "op3_level"), 0.0f);

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    // Several blocks are played because a NaN that enters a filter or envelope would stay in its
    // state and spread to later samples.
    for (int block = 0; block < 8; ++block)
    {
        processor.processBlock (buffer, midi);
        // The note must start once, in the first block, and then be held.
        midi.clear();
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
    }
}

// An untouched instance saves exactly the values it plays, so that reopening
// the state plays the same sound, to the sample.
TEST_F (PluginState, anUntouchedInstanceSavesWhatItPlaysAndAnotherRestoresTheSameSound)
{
    FmSynthAudioProcessor fresh;
    const auto xml = xmlOf (fresh);
    ASSERT_NE (xml, nullptr);
    int stored = 0;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        const auto value = static_cast<float> (param->getDoubleAttribute ("value"));
        // Compared exactly, after narrowing the stored double to the float the parameter holds.
        EXPECT_EQ (value, plainValue (fresh, id)) << id;
        ++stored;
    }
    // Without this count, a parameter missing from the state would go unnoticed by the loop above.
    EXPECT_EQ (stored, fresh.getParameters().size());
    // Exactly 0.707, not a neighbouring float such as a conversion to the 0 to 1 range and back
    // could leave.
    EXPECT_EQ (plainValue (fresh, "filter_reso"), 0.707f);

    FmSynthAudioProcessor reopened;
    restore (reopened, stateOf (fresh));
    for (auto* parameter : fresh.getParameters())
    {
        const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
        EXPECT_EQ (plainValue (reopened, id), plainValue (fresh, id)) << id;
    }

    std::array<juce::AudioBuffer<float>, 2> rendered;
    std::array<FmSynthAudioProcessor*, 2> instances { &fresh, &reopened };
    for (size_t n = 0; n < 2; ++n)
    {
        auto& processor = *instances[n];
        setPlain (processor, "filter_type", 1.0f); // the same edit on both, so the filter runs
        // Both instances are prepared and played in the same way, one block of 4096 samples or
        // about 93 ms, so a difference in the output can come only from the restored state.
        processor.prepareToPlay (44100.0, 4096);
        rendered[n].setSize (2, 4096);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 72, 1.0f), 0);
        processor.processBlock (rendered[n], midi);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (rendered[0].getSample (c, i), rendered[1].getSample (c, i)) << "channel " << c << " sample " << i;
    // Two silent buffers would also be equal, so the note must be heard.
    EXPECT_GT (rendered[0].getMagnitude (0, 4096), 0.01f);
}
