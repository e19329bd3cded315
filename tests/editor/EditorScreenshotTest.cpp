#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "editor/Palette.h"
#include "support/TemporaryHome.h"
#include "EditorPageTestSupport.h"

namespace
{
// Opens the editor as a real window at each scale and renders it. With
// VELORIN_SCREENSHOT_DIR set (scripts/screenshots.sh sets it) the pictures are
// kept there as PNG files for a person to look at.
TEST (EditorScreenshot, theEditorRendersAsAWindowAtEveryScale)
{
    TemporaryHome home;
    FmSynthAudioProcessor processor;
    const auto* folderSetting = std::getenv ("VELORIN_SCREENSHOT_DIR");
    const auto folder = folderSetting != nullptr ? juce::File (juce::String::fromUTF8 (folderSetting)) : juce::File();
    if (folder != juce::File())
    {
        ASSERT_TRUE (folder.createDirectory());
    }

    struct Shot
    {
        float scale;
        int width, height;
        const char* file;
    };
    for (const auto& shot : { Shot { 0.6f, 614, 688, "editor-scale-0.6.png" },
                              Shot { 1.0f, 1024, 1146, "editor-scale-1.0.png" },
                              Shot { 1.6f, 1638, 1834, "editor-scale-1.6.png" } })
    {
        SCOPED_TRACE (shot.file);
        processor.editorScale = shot.scale;
        processor.parameters.getParameter ("algorithm")->setValueNotifyingHost (0.5f);
        auto editor = std::make_unique<FmSynthAudioProcessorEditor> (processor);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        editortest::pumpMessages (250);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getWidth(), shot.width);
        EXPECT_EQ (image.getHeight(), shot.height);
        // The page, not just the window's fill colour, was drawn.
        EXPECT_NE (image.getPixelAt (shot.width / 2, shot.height / 2), Palette::background);

        if (folder != juce::File())
        {
            auto file = folder.getChildFile (shot.file);
            file.deleteFile();
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
        }
        editor->removeFromDesktop();
    }
}
} // namespace
