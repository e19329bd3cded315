#include "presets/TextFiles.h"

namespace TextFiles
{
bool replaceWithText (const juce::File& file, const juce::String& text)
{
    const auto withLineFeeds = text.replace ("\n", "\r\n");
    const auto numBytes = withLineFeeds.getNumBytesAsUTF8();
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen() || ! out.write (withLineFeeds.toRawUTF8(), numBytes))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A write cut short (a full disk, a size limit) can go unreported by the
    // stream, so the size on disk is what proves the text is all there.
    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool isContentLine (const juce::String& trimmedLine)
{
    return trimmedLine.isNotEmpty() && ! trimmedLine.startsWithChar ('#');
}

juce::File childFile (const juce::File& folder, const juce::String& fileName)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}
} // namespace TextFiles
