/*
 * Keeps the favorites as text keys, a number for factory presets and a name for user presets, so a
 * user favorite survives a change in its index. Toggling turns an index into a key, edits the list
 * and saves it; `resolveKey` goes the other way. Saving drops the keys that resolve to nothing, so
 * `userPresets` must be filled before the first save, or the user favorites are lost.
 */
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <optional>

#include "presets/FactoryPresets.h"
#include "presets/TextFiles.h"

namespace
{
constexpr auto factoryPrefix = "factory:";
constexpr auto userPrefix = "user:";

juce::File getFavoritesFile()
{
    return FmSynthAudioProcessor::getDataDirectory().getChildFile ("favorites.txt");
}

bool isPresetKey (const juce::String& text)
{
    return text.startsWith (factoryPrefix) || text.startsWith (userPrefix);
}

bool contains (const std::vector<juce::String>& keys, const juce::String& key)
{
    return std::find (keys.begin(), keys.end(), key) != keys.end();
}

// The preset index a key names now, if any. A factory number is read the
// framework's lenient way, so "factory:007" and "factory:7x" both name 7.
std::optional<int> resolveKey (const juce::String& key, const std::vector<UserPreset>& userPresets)
{
    if (key.startsWith (factoryPrefix))
    {
        // A number outside 0 to 127 names nothing.
        const auto number = key.substring (juce::String (factoryPrefix).length()).getIntValue();

        if (number >= 0 && number < numFactoryPresets)
            return number;

        return std::nullopt;
    }

    if (key.startsWith (userPrefix))
    {
        const auto name = key.substring (juce::String (userPrefix).length());
        const auto match = std::find_if (userPresets.begin(), userPresets.end(),
                                         [&name] (const UserPreset& preset) { return preset.name == name; });

        // User presets are numbered after the factory bank: the third in the list gets 128 + 2 =
        // 130. If names repeat, the first match wins.
        if (match != userPresets.end())
            return numFactoryPresets + static_cast<int> (std::distance (userPresets.begin(), match));
    }

    return std::nullopt;
}
} // namespace

juce::String FmSynthAudioProcessor::getPresetKey (int index) const
{
    // An index outside both banks gives an empty key, which the callers treat as no preset.
    if (index < 0 || index >= numFactoryPresets + static_cast<int> (userPresets.size()))
        return {};

    if (index >= numFactoryPresets)
        return userPrefix + userPresets[(size_t) (index - numFactoryPresets)].name;

    return factoryPrefix + juce::String (index);
}

bool FmSynthAudioProcessor::isFavorite (int index) const
{
    const auto key = getPresetKey (index);
    return key.isNotEmpty() && contains (favorites, key);
}

void FmSynthAudioProcessor::toggleFavorite (int index)
{
    const auto key = getPresetKey (index);

    if (key.isEmpty())
        return;

    if (const auto existing = std::find (favorites.begin(), favorites.end(), key); existing != favorites.end())
        favorites.erase (existing);
    else
        favorites.push_back (key);

    saveFavorites();
}

std::vector<int> FmSynthAudioProcessor::getFavoriteIndices() const
{
    std::vector<int> indices;

    for (const auto& key : favorites)
        if (const auto index = resolveKey (key, userPresets))
            if (std::find (indices.begin(), indices.end(), *index) == indices.end())
                indices.push_back (*index);

    return indices;
}

void FmSynthAudioProcessor::loadFavorites()
{
    // Cleared before the file is checked, so a missing file leaves an empty list.
    favorites.clear();

    const auto file = getFavoritesFile();

    if (! file.existsAsFile())
        return;

    juce::StringArray lines;
    file.readLines (lines);

    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trim();

        // Keys are not resolved here, so one whose preset is absent stays in the list until the
        // next save.
        if (TextFiles::isContentLine (line) && isPresetKey (line) && ! contains (favorites, line))
            favorites.push_back (line);
    }
}

void FmSynthAudioProcessor::saveFavorites()
{
    std::vector<juce::String> kept;

    for (const auto& key : favorites)
        if (resolveKey (key, userPresets).has_value() && ! contains (kept, key))
            kept.push_back (key);

    // The pruned list replaces the one in memory too, so that it matches the text about to be
    // written.
    favorites = std::move (kept);

    const auto file = getFavoritesFile();
    // The data directory may not exist yet at the first save.
    file.getParentDirectory().createDirectory();

    juce::String text;

    for (const auto& key : favorites)
        text << key << "\n";

    // A failed write is not reported: the list in memory is what the preset bar shows.
    TextFiles::replaceWithText (file, text);
}
