/*
 * Checks which dropped paths are taken as new folders, what the drop caption says and how the
 * overlay paints it. Each case goes through the same three steps: acceptableFolderDrops filters
 * the payload against the watched roots, verdictFor turns payload and result into a caption, and
 * the overlay draws that verdict into an image whose pixels are read back.
 */
#include "ui/sidebar/FolderDropClassifier.h"
#include "ui/sidebar/FolderDropOverlay.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using quillo::ui::FolderDropClassifier;

TEST (FolderDropClassifierTest, AcceptableFoldersCaptionsAndColours)
{
    const auto base = quillo::test::freshFolder ("window-drop");
    for (const auto* name : { "Loops", "loops", "LoopsOld", "Drums", "Drums/Kicks", "Keys", "Bass", "Watched", "Watched/Inner", "Outer/W2" })
        ASSERT_TRUE (base.getChildFile (name).createDirectory());
    ASSERT_TRUE (base.getChildFile ("song.mid").replaceWithText ("MThd"));
    const auto p = [&base] (const char* name) { return base.getChildFile (name).getFullPathName(); };
    // Two kinds of conflict come from these roots: Watched/Inner lies inside one, and Outer holds
    // the other.
    const juce::Array<juce::File> roots { base.getChildFile ("Watched"), base.getChildFile ("Outer/W2") };

    struct Case
    {
        juce::StringArray payload;
        juce::StringArray acceptable;
        bool accepted;
        juce::String caption;
    };
    // A path given twice counts once, and a path that does not exist is treated like a file, since
    // neither is a folder.
    const std::vector<Case> cases {
        { { p ("Drums") }, { p ("Drums") }, true, "Drop folder: Drums" },
        { { p ("Drums"), p ("Keys"), p ("Bass") }, { p ("Drums"), p ("Keys"), p ("Bass") }, true, "Drop 3 folders" },
        // A folder with its own subfolder: the first of the two wins.
        { { p ("Drums/Kicks"), p ("Drums") }, { p ("Drums/Kicks") }, true, "Drop folder: Kicks" },
        // Letter case and a longer name without a separator are other folders.
        { { p ("Loops"), p ("loops"), p ("LoopsOld") }, { p ("Loops"), p ("loops"), p ("LoopsOld") }, true, "Drop 3 folders" },
        // Inside a watched folder, or holding one.
        { { p ("Watched/Inner"), p ("Outer") }, {}, false, "Folder already watched" },
        { { p ("Watched") }, {}, false, "Folder already watched" },
        { { p ("song.mid") }, {}, false, "Files not accepted, only folders" },
        // MIDI files beside a new folder: only the folder.
        { { p ("song.mid"), p ("Keys"), p ("Keys") }, { p ("Keys") }, true, "Drop folder: Keys" },
        { { p ("missing") }, {}, false, "Files not accepted, only folders" },
    };
    for (const auto& c : cases)
    {
        const auto acceptable = FolderDropClassifier::acceptableFolderDrops (c.payload, roots);
        EXPECT_EQ (acceptable, c.acceptable) << c.payload.joinIntoString (" | ");
        // The verdict needs the raw payload as well: when nothing is acceptable, it decides
        // whether the caption speaks of watched folders or of files.
        const auto verdict = FolderDropClassifier::verdictFor (c.payload, acceptable);
        EXPECT_EQ (verdict.accepted, c.accepted) << c.caption;
        EXPECT_EQ (verdict.text, c.caption);

        // The overlay paints the verdict: tinted field, caption panel and accent frame.
        quillo::ui::FolderDropOverlay overlay;
        overlay.setBounds (0, 0, 400, 200);
        overlay.setVerdict (verdict.accepted, verdict.text);
        // The image starts out transparent, so the alpha values read below come from the overlay
        // alone.
        juce::Image image (juce::Image::ARGB, 400, 200, true);
        {
            juce::Graphics g (image);
            overlay.paintEntireComponent (g, false);
        }
        const auto accent = juce::Colour (c.accepted ? 0xff50b464 : 0xfff05050);
        EXPECT_EQ (image.getPixelAt (8, 4), accent) << "the first dash of the frame";
        // Blending may round by one step, hence the tolerance.
        EXPECT_NEAR (image.getPixelAt (200, 6).getAlpha(), c.accepted ? 0x1f : 0x33, 1) << "the tinted field";
        // Four pixels below the panel's top edge at y 74: nearly opaque and dark, whichever tint
        // lies under it.
        const auto panel = image.getPixelAt (200, 78);
        EXPECT_GE (panel.getAlpha(), 0xeb) << "the caption panel from y 74";
        EXPECT_LT (panel.getRed(), 0x30);
    }
}
