/*
 * Saves the synth's parameters as text files, one per user preset, and keeps a sorted list of
 * those files in memory. A wanted name is first made fit to be a file name, and the file name is
 * later what the preset's name is read back from. Saving and deleting change the disk first and
 * then rescan the folder, so the list follows the files. The new list is swapped in under
 * presetLock, and presetIndex counts the factory presets first and the user presets after them.
 */
#include "processor/FmSynthAudioProcessor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "presets/DataFolder.h"
#include "presets/FactoryPresets.h"
#include "presets/TextFiles.h"

namespace
{
constexpr auto presetHeader = "VelorinPreset 1";
constexpr auto presetExtension = ".velorin";
constexpr int maxNameLength = 64;
constexpr std::string_view reservedNameCharacters { "\\/:*?\"<>|" };
constexpr std::array<const char*, 4> deviceNames { "CON", "PRN", "AUX", "NUL" };
constexpr std::array<const char*, 2> numberedDeviceNames { "COM", "LPT" };

juce::File getUserPresetFolder()
{
    return FmSynthAudioProcessor::getDataDirectory().getChildFile ("User Presets");
}

bool isReplacedInNames (juce::juce_wchar c)
{
    // The range test comes before the cast because a char keeps just the low byte: U+013A would
    // turn into 0x3A, a colon, and be replaced by mistake.
    return c < 32 || (c < 0x80 && reservedNameCharacters.find (static_cast<char> (c)) != std::string_view::npos);
}

// Windows opens a device instead of a file for these names, in any letter
// case and whatever follows the name's first dot.
bool isDeviceName (const juce::String& stem)
{
    const auto upper = stem.toUpperCase();

    for (const auto* name : deviceNames)
        if (upper == name)
            return true;

    // COM1 to COM9 and LPT1 to LPT9 match, while "COM", "COM0" and "COM10" do not.
    for (const auto* name : numberedDeviceNames)
        if (upper.length() == 4 && upper.startsWith (name) && upper[3] >= '1' && upper[3] <= '9')
            return true;

    return false;
}

// A name that Windows reserves gets an underscore after its reserved part on
// every system, so that a preset keeps its name when its folder moves between
// systems and its file can be saved everywhere.
juce::String avoidDeviceName (const juce::String& name)
{
    // "con.txt" has the stem "con" and becomes "con_.txt"; "CON .x" has its stem trimmed to "CON"
    // and becomes "CON_ .x".
    const auto dot = name.indexOfChar ('.');
    const auto stem = (dot < 0 ? name : name.substring (0, dot)).trimEnd();

    if (! isDeviceName (stem))
        return name;

    // The underscore can take a name of 64 characters to 65, hence the second cut, and the cut can
    // end on a space, hence the trim.
    return (stem + "_" + name.substring (stem.length())).substring (0, maxNameLength).trimEnd();
}

// The shortest text that reads back to the same float, as "%.9g" prints it,
// with a point whatever the C locale says.
juce::String formatPresetValue (float value)
{
    std::array<char, 64> buffer {};
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001 and 0.5f
    // as 0.5. to_chars adds no terminating zero, so the string is built from the length.
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(),
                                       static_cast<double> (value), std::chars_format::general, 9);
    return juce::String (buffer.data(), static_cast<size_t> (result.ptr - buffer.data()));
}

// A value text that is no number gives 0; the framework's reading turns "nan"
// into a NaN, which no parameter can hold.
float readPresetValue (const juce::String& text)
{
    const auto value = text.getFloatValue();
    return std::isnan (value) ? 0.0f : value;
}

juce::String buildPresetText (const juce::AudioProcessor& processor)
{
    juce::String text;
    text << presetHeader << "\n";

    // getValue() is normalised to 0..1, so it is converted to the parameter's plain value before
    // it is written. Parameters without a range are left out of the file.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            text << ranged->getParameterID() << "="
                 << formatPresetValue (ranged->convertFrom0to1 (ranged->getValue())) << "\n";

    return text;
}
} // namespace

juce::File FmSynthAudioProcessor::getDataDirectory()
{
    const auto redirected = juce::SystemStats::getEnvironmentVariable (userData::folderVariable, {});

    // A relative path in the variable is ignored, and the per-user application data folder is used
    // instead.
    if (juce::File::isAbsolutePath (redirected))
        return juce::File (redirected);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("ZRK")
        .getChildFile ("Velorin");
}

// Turns any text into a usable preset name of at most 64 characters: "Bass/Lead: 1" becomes
// "Bass_Lead_ 1", and a name of nothing but spaces becomes "Untitled".
juce::String FmSynthAudioProcessor::sanitisePresetName (const juce::String& name)
{
    juce::String result;

    for (auto c : name)
        result += isReplacedInNames (c) ? juce::juce_wchar ('_') : c;

    result = result.trim();

    if (result.length() > maxNameLength)
        result = result.substring (0, maxNameLength).trim();

    return result.isEmpty() ? juce::String ("Untitled") : avoidDeviceName (result);
}

juce::File FmSynthAudioProcessor::getUserPresetFile (const juce::String& name)
{
    // Separators have been replaced by now, so the file lies directly in the preset folder. The
    // extension comes on top of the 64 characters.
    return TextFiles::childFile (getUserPresetFolder(), sanitisePresetName (name) + presetExtension);
}

bool FmSynthAudioProcessor::parseUserPresetFile (const juce::File& file, UserPreset& preset)
{
    juce::StringArray lines;
    file.readLines (lines);

    // The header has to be the first line; without it the file is refused before the preset is
    // touched.
    if (lines.isEmpty() || lines[0].trim() != presetHeader)
        return false;

    preset.name = file.getFileNameWithoutExtension();
    preset.file = file;
    preset.values.clear();

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();

        if (! TextFiles::isContentLine (line))
            continue;

        const auto separator = line.indexOfChar ('=');

        // -1 means no "=" and 0 means nothing before it; such a line is skipped and the rest of
        // the file still counts. With several "=" the first one splits the line.
        if (separator <= 0)
            continue;

        const auto key = line.substring (0, separator).trim();
        const auto valueText = line.substring (separator + 1).trim();

        if (key.isNotEmpty() && valueText.isNotEmpty())
            preset.values.push_back ({ key, readPresetValue (valueText) });
    }

    // A file with a header but no usable value is refused as well, though name and file are
    // already filled in by then.
    return ! preset.values.empty();
}

void FmSynthAudioProcessor::scanUserPresets()
{
    std::vector<UserPreset> found;
    const auto folder = getUserPresetFolder();

    if (folder.isDirectory())
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension,
                                                       juce::File::FollowSymlinks::yes))
        {
            UserPreset preset;

            if (parseUserPresetFile (file, preset))
                found.push_back (std::move (preset));
        }

    std::sort (found.begin(), found.end(),
               [] (const UserPreset& a, const UserPreset& b) { return a.name.compareIgnoreCase (b.name) < 0; });

    // The files are read and sorted before the lock is taken, so it is held just for the swap. The
    // old list ends up in "found", which is destroyed after the lock is released.
    const std::scoped_lock lock (presetLock);
    userPresets.swap (found);
}

bool FmSynthAudioProcessor::saveUserPreset (const juce::String& name)
{
    const auto file = getUserPresetFile (sanitisePresetName (name));

    if (file.getParentDirectory().createDirectory().failed())
        return false;

    if (! TextFiles::replaceWithText (file, buildPresetText (*this)))
        return false;

    scanUserPresets();

    // The sort decides where the new preset lands, so it is looked up by its file. The third user
    // preset, for example, gets the index numFactoryPresets + 2.
    const auto saved = std::find_if (userPresets.begin(), userPresets.end(),
                                     [&file] (const UserPreset& preset) { return preset.file == file; });

    if (saved != userPresets.end())
        presetIndex = numFactoryPresets + static_cast<int> (std::distance (userPresets.begin(), saved));

    captureSnapshot();
    return true;
}

bool FmSynthAudioProcessor::deleteUserPreset (int index)
{
    // Factory presets give a negative position here and so cannot be deleted.
    const auto position = index - numFactoryPresets;

    if (position < 0 || position >= static_cast<int> (userPresets.size()))
        return false;

    // The file and the key are copies, since the rescan below replaces the list they come from.
    const auto file = userPresets[(size_t) position].file;
    const auto key = "user:" + userPresets[(size_t) position].name;
    const auto wasFavorite = std::find (favorites.begin(), favorites.end(), key) != favorites.end();

    // A file that is already gone counts as deleted, and the rescan drops its entry. A file that
    // cannot be deleted leaves list and index as they were.
    if (file.existsAsFile() && ! file.deleteFile())
        return false;

    scanUserPresets();

    // Later presets move up by one: after deleting index 105, a selected 107 becomes 106, a
    // selected 103 stays, and a selected 105 becomes -1, no preset.
    if (presetIndex == index)
        presetIndex = -1;
    else if (presetIndex > index)
        --presetIndex;

    if (wasFavorite)
        saveFavorites();

    return true;
}
