#pragma once

#include <juce_core/juce_core.h>

// The line conventions shared by the user preset files and the favorites file.
namespace TextFiles
{
// Replaces the file whole with the text as UTF-8 without a byte-order mark,
// every "\n" written as "\r\n". The text goes to a temporary file next to the
// target first, and only a temporary file written and flushed without error is
// moved over the target, so a failed write leaves the old file as it was.
bool replaceWithText (const juce::File& file, const juce::String& text);

// A line that carries content once trimmed: not blank, not a "#" comment.
bool isContentLine (const juce::String& trimmedLine);

// A child of the folder named exactly by the file name. Unlike
// File::getChildFile, a name that begins with "~" (or looks absolute in any
// other way) still names a file inside the folder.
juce::File childFile (const juce::File& folder, const juce::String& fileName);
} // namespace TextFiles
