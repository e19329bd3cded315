#include "processor/FmSynthAudioProcessor.h"

#include <cmath>

#include "presets/FactoryPresets.h"

namespace
{
const juce::Identifier presetIndexId ("presetIndex");
const juce::Identifier presetBankVersionId ("presetBankVersion");
const juce::Identifier editorScaleId ("editorScale");
const juce::Identifier idId ("id");
const juce::Identifier valueId ("value");

constexpr int currentBankVersion = 2;
constexpr int oldFactoryPresetCount = 64;
constexpr float minEditorScale = 0.6f;
constexpr float maxEditorScale = 1.6f;
constexpr int maxElementDepth = 256;

// The framework reads the text "nan" as a NaN, which would pass every clamp
// and reach the engine; any other text that is no number already reads as 0.
bool readsAsNaN (const juce::var& value)
{
    return std::isnan (static_cast<float> (value));
}

float readNumber (const juce::var& value, float fallback)
{
    if (value.isVoid())
        return fallback;

    return readsAsNaN (value) ? 0.0f : static_cast<float> (value);
}

void replaceNaNParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
        if (parameters.getParameter (child.getProperty (idId).toString()) != nullptr
            && readsAsNaN (child.getProperty (valueId)))
            child.setProperty (valueId, 0.0, nullptr);
}

// The framework's XML parser runs past the end of text that is not valid
// UTF-8, and loops for ever on a processing instruction followed by text
// inside an element. Neither, nor any other "<?" after the declaration or any
// "<!" (comments, DOCTYPE, CDATA), is in a state that this plug-in writes, so
// such text is refused before it reaches the parser.
// The parser descends once per nested element on the caller's stack, so a
// state nested deep enough crashes the host; states written here are two
// levels deep. Quoted attribute values are skipped, so that a "/>" inside one
// cannot hide a level; the count may only come out higher than the parser's.
bool nestsDeeperThan (const juce::String& xml, int limit)
{
    int depth = 0;
    bool inTag = false;
    juce::juce_wchar quote = 0;

    for (auto p = xml.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (inTag)
        {
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '/' && p[1] == '>')
                depth = juce::jmax (0, depth - 1);
            else if (c == '>')
                inTag = false;
        }
        else if (c == '<')
        {
            inTag = true;

            if (p[1] == '/')
                depth = juce::jmax (0, depth - 1);
            else if (++depth > limit)
                return true;
        }
    }

    return false;
}

bool isTextTheParserCanRead (const char* text, int length)
{
    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return false;

    const auto xml = juce::String::fromUTF8 (text, length).trimStart();
    const auto afterDeclaration = xml.startsWith ("<?") ? 2 : 0;
    return xml.indexOf (afterDeclaration, "<?") < 0 && ! xml.contains ("<!") && ! nestsDeeperThan (xml, maxElementDepth);
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;

    if (data != nullptr && sizeInBytes > headerSize)
    {
        const auto* bytes = static_cast<const char*> (data);
        const auto textLength = juce::jmin (static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4)),
                                            sizeInBytes - headerSize);

        if (textLength > 0 && ! isTextTheParserCanRead (bytes + headerSize, textLength))
            return {};
    }

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

// The framework keeps an attribute that appears twice in one element as two
// properties of one name: the tree reads the first, but writing the state
// again keeps the last, so a restored setting would not survive the next
// save. Only the first is kept, as it is the one that takes effect.
void keepFirstOfRepeatedProperties (juce::ValueTree tree)
{
    juce::NamedValueSet kept;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (const auto name = tree.getPropertyName (i); ! kept.contains (name))
            kept.set (name, tree.getProperty (name));

    if (kept.size() != tree.getNumProperties())
    {
        tree.removeAllProperties (nullptr);

        for (const auto& property : kept)
            tree.setProperty (property.name, property.value, nullptr);
    }

    for (auto child : tree)
        keepFirstOfRepeatedProperties (child);
}

// Version 1 banks held 64 factory presets, so user presets started at 64.
int migratePresetIndex (juce::int64 index, int bankVersion, int numUserPresets)
{
    if (bankVersion < currentBankVersion && index >= oldFactoryPresetCount)
        index += numFactoryPresets - oldFactoryPresetCount;

    if (index < 0 || index >= numFactoryPresets + numUserPresets)
        return -1;

    return static_cast<int> (index);
}
} // namespace

void FmSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (presetIndexId, presetIndex.load(), nullptr);
    state.setProperty (presetBankVersionId, currentBankVersion, nullptr);
    state.setProperty (editorScaleId, static_cast<double> (editorScale.load()), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void FmSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    keepFirstOfRepeatedProperties (restored);
    replaceNaNParameterValues (restored, parameters);
    parameters.replaceState (restored);

    const auto& state = parameters.state;
    const auto storedIndex = static_cast<juce::int64> (state.getProperty (presetIndexId, -1));
    const auto bankVersion = static_cast<int> (state.getProperty (presetBankVersionId, 1));
    presetIndex = migratePresetIndex (storedIndex, bankVersion, numUserPresets());

    const auto scale = readNumber (state.getProperty (editorScaleId), 1.0f);
    editorScale.exchange (juce::jlimit (minEditorScale, maxEditorScale, scale));

    captureSnapshot();
}
