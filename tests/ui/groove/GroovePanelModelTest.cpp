// The groove tool's state without a window: the working copy read from and written
// to the configuration, the base segments, presets, the preview key and loop snapping.
#include "ui/groove/GroovePanelModel.h"

#include <gtest/gtest.h>

namespace
{
using Model = GroovePanelModel;
using Amount = GroovePanelModel::Amount;

// With found false the path is still filled in, so a test can tell whether the model goes by the
// flag or by the path.
LibraryBrowse::FileRecord record (const juce::String& path, bool found = true)
{
    LibraryBrowse::FileRecord r;
    r.found = found;
    r.id = 4;
    r.filePath = path;
    return r;
}

TEST (GroovePanelModel, TheWorkingCopyGoesBackWholeAndAmountsStayInTheirRanges)
{
    // Swing, timing and velocity are chosen to lie beyond or near the ends of their ranges, the
    // rest within them. Lane 36 differs from its neighbours to show that lanes are copied one for
    // one and not as a single value.
    quillo::ui::ToolSettingsPort::GrooveConfig config;
    config.enabled = true;
    config.swing = 140;
    config.timing = 125;
    config.velocity = -3;
    config.random = 40;
    config.quantize = 10;
    config.base = 3;
    config.seed = 0x1234;
    config.laneStrength.fill (70);
    config.laneStrength[36] = 5;

    Model model;
    model.takeConfig (config);
    EXPECT_EQ (model.amount (Amount::swing), 100) << "swing stops at 100";
    EXPECT_EQ (model.amount (Amount::timing), 125) << "timing reaches 130";
    EXPECT_EQ (model.amount (Amount::velocity), 0);

    quillo::ui::ToolSettingsPort::GrooveConfig written;
    // Writing goes into a config that already holds something, as a commit does. Fields the
    // working copy does not own have to come through unchanged.
    written.grooveTemplate.lengthSteps = 16; // not the working copy's: it stays
    model.writeWorkingCopy (written);
    EXPECT_TRUE (written.enabled);
    EXPECT_EQ (written.swing, 100);
    EXPECT_EQ (written.timing, 125);
    EXPECT_EQ (written.random, 40);
    EXPECT_EQ (written.quantize, 10);
    EXPECT_EQ (written.base, 3);
    EXPECT_EQ (written.seed, 0x1234);
    EXPECT_EQ (written.laneStrength[36], 5);
    EXPECT_EQ (written.laneStrength[38], 70);
    EXPECT_EQ (written.grooveTemplate.lengthSteps, 16);

    // The defaults are not all zero: timing returns to 100 and base to 1, while swing and the seed
    // return to 0.
    model.resetToDefaults();
    const auto settings = model.settings();
    EXPECT_EQ (settings.swing, 0);
    EXPECT_EQ (settings.timing, 100);
    EXPECT_EQ (settings.base, 1);
    EXPECT_EQ (settings.seed, 0);
    EXPECT_EQ (settings.laneStrength, GrooveSettings::allLanesFull());
    EXPECT_TRUE (model.isEnabled()) << "a reset keeps the groove on";
}

TEST (GroovePanelModel, APresetsLaneStrengthsAreClampedAndLanesKeepTheirRange)
{
    GrooveSettings settings;
    settings.random = 25;
    settings.base = 0;
    settings.laneStrength.fill (250);
    Model model;
    model.takeSettings (settings);
    EXPECT_EQ (model.laneStrength (36), 100);
    // The field called random in the settings is the amount called humanize in the model.
    EXPECT_EQ (model.amount (Amount::humanize), 25);
    // Zero is a base of its own, not a sign for "none given", so it must not be replaced by the
    // default 1.
    EXPECT_EQ (model.base(), 0);

    // Values are held to 0 to 100, and notes to 0 to 127 by moving them to the nearest end: a
    // write to note 200 is read back at 127, one to -5 at 0.
    const struct { int note, value, readNote, expected; } cases[] = {
        { 36, 57, 36, 57 }, { 36, 140, 36, 100 }, { 38, -4, 38, 0 }, { 200, 12, 127, 12 }, { -5, 33, 0, 33 } };
    for (const auto& c : cases)
    {
        model.setLaneStrength (c.note, c.value);
        EXPECT_EQ (model.laneStrength (c.readNote), c.expected) << c.note << " = " << c.value;
    }
}

TEST (GroovePanelModel, ABaseClickTurnsTheGrooveOnAndChangesOnlyAnotherBase)
{
    struct Case
    {
        bool on;
        int base;
        size_t segment;
        // The two flags are separate because turning on is a change in itself: with the groove
        // off, a click on the base already shown reports both.
        bool turnedOn, changed;
        int baseAfter;
    };
    // Segments left to right: 1/8, 1/16, 1/32, 1/8T, 1/16T.
    const Case cases[] = {
        { true, 1, 1, false, false, 1 }, // the base shown: nothing
        { true, 1, 2, false, true, 3 },
        { false, 1, 1, true, true, 1 },  // off: the same base still commits
        { false, 0, 4, true, true, 4 },
        { true, 1, 7, false, false, 1 }, // no such segment
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.segment) + (c.on ? " on" : " off"));
        Model model;
        model.setEnabled (c.on);
        model.setBase (c.base);
        // The segment is a place on screen, not a base number. The third segment, index 2, is 1/32
        // and gives base 3.
        const auto click = model.clickBaseSegment (c.segment);
        EXPECT_EQ (click.turnedOn, c.turnedOn);
        EXPECT_EQ (click.changed, c.changed);
        EXPECT_EQ (model.base(), c.baseAfter);
        // After a click on one of the five segments the groove is on, whatever it was before.
        // Index 7 matches no segment and leaves the switch as it was.
        EXPECT_EQ (model.isEnabled(), c.on || c.segment < 5);
    }
}

TEST (GroovePanelModel, TheAdjustReportNamesEveryAmountAndTheBase)
{
    Model model;
    model.setAmount (Amount::swing, 30);
    model.setAmount (Amount::humanize, 12);
    model.setBase (4);
    // The report uses the settings' key random for the humanize amount, and the base appears as
    // its label, not as its number.
    auto details = model.adjustDetails ("knob");
    EXPECT_EQ (details["swing"], "30");
    EXPECT_EQ (details["timing"], "100");
    EXPECT_EQ (details["random"], "12");
    EXPECT_EQ (details["base"], "1/16T");
    EXPECT_EQ (details["control"], "knob");
    // An empty control leaves the key out altogether, rather than adding an empty value.
    EXPECT_FALSE (model.adjustDetails ({}).containsKey ("control"));
    EXPECT_TRUE (Model::baseLabel (9).isEmpty());
}

TEST (GroovePanelModel, ThePreviewRendersOncePerFileAndRevision)
{
    Model model;
    model.setFile (record ("/music/kit.mid"));
    ASSERT_TRUE (model.hasFile());
    // The call both asks and remembers: it returns true when file and revision differ from the
    // last key, and stores the new key in the same step. Asking twice for the same render
    // therefore fails the second time.
    EXPECT_TRUE (model.takePreviewKey (3));
    EXPECT_FALSE (model.takePreviewKey (3)) << "the same revision does not render again";
    EXPECT_TRUE (model.takePreviewKey (4));
    model.forgetPreviewKey();
    EXPECT_TRUE (model.takePreviewKey (4)) << "a forgotten key renders again";
    // Stores a key without asking, which makes the next question for that revision come out false.
    model.notePreviewKey (5);
    EXPECT_FALSE (model.takePreviewKey (5));
    model.setFile (record ("/music/other.mid"));
    // The revision is still 5, but the file is part of the key, so another file renders.
    EXPECT_TRUE (model.takePreviewKey (5));

    model.setFile (record ("/music/gone.mid", false));
    EXPECT_FALSE (model.hasFile()) << "a record not found is no file";

    model.setFile (record ("/music/kit.mid"));
    // The file name appears as a summary only once the preview is collapsed; an open preview has
    // none.
    EXPECT_TRUE (model.previewSummary().isEmpty());
    model.togglePreviewCollapsed();
    EXPECT_EQ (model.previewSummary(), "kit.mid");
}

TEST (GroovePanelModel, PresetsAndTheDonor)
{
    GrooveEntry factory;
    factory.isFactory = true;
    factory.name = "Swing 1/16 Light";
    GrooveEntry user;
    user.file = juce::File ("/grooves/mine.json");
    // The prefix keeps the two kinds apart: a factory preset is known by its name, a user preset
    // by the path of its file. Renaming a user file therefore changes its id.
    EXPECT_EQ (Model::presetIdFor (factory), "f:Swing 1/16 Light");
    EXPECT_EQ (Model::presetIdFor (user), "u:/grooves/mine.json");

    Model model;
    model.choosePreset (Model::presetIdFor (user), "agr");
    EXPECT_EQ (model.selectedPresetId(), "u:/grooves/mine.json");
    EXPECT_EQ (model.presetSource(), "agr");
    // Id and source are cleared together, so that no source is left behind without a preset.
    model.forgetPreset();
    EXPECT_TRUE (model.selectedPresetId().isEmpty());
    EXPECT_TRUE (model.presetSource().isEmpty());

    GrooveTemplate donor;
    donor.lengthSteps = 16;
    model.setDonorTemplate (donor);
    model.setDonorShown (true);
    model.clearDonorTemplate();
    EXPECT_FALSE (model.donorTemplate().has_value());
    EXPECT_FALSE (model.isDonorShown()) << "the overlay goes with the donor";
}

TEST (GroovePanelModel, LoopEdgesSnapToWholeBeatsOfWhatPlays)
{
    struct Case
    {
        const char* what;
        bool playing;
        double auditionBeats, laneBeats, x, snapped;
    };
    // The fraction is turned into beats, rounded and turned back. Three lane beats fill up to a
    // bar of 4: 0.33 × 4 = 1.32, rounded 1, gives 0.25. Over 8 audition beats 0.33 × 8 = 2.64,
    // rounded 3, gives 0.375. At 0.9 of 4 beats 3.6 rounds to 4, the loop's end. With no length
    // known the fraction stays as it is.
    const Case cases[] = {
        { "nothing known", false, 0.0, 0.0, 0.33, 0.33 },
        { "the lanes' loop, in whole 4/4 bars", false, 0.0, 3.0, 0.33, 0.25 },
        { "the audition while it plays", true, 8.0, 4.0, 0.33, 0.375 },
        { "the audition is ignored while the preview is still", false, 8.0, 4.0, 0.33, 0.25 },
        { "an audition without a length falls back to the lanes", true, 0.0, 4.0, 0.9, 1.0 },
    };
    for (const auto& c : cases)
    {
        Model model;
        model.setPreviewPlaying (c.playing);
        model.setLaneSourceMeasures (c.laneBeats, 4.0);
        EXPECT_DOUBLE_EQ (model.snapLoopFraction (c.x, c.auditionBeats), c.snapped) << c.what;
    }

    Model model;
    // The return value says whether the state changed, so the second call with the same value
    // returns false.
    EXPECT_TRUE (model.setPreviewPlaying (true));
    EXPECT_FALSE (model.setPreviewPlaying (true));
    model.setLaneSourceKey ("k");
    model.setLaneSourceMeasures (4.0, 4.0);
    // Key and measures go together; a kept length without its key would still snap loops to a file
    // that is no longer shown.
    model.forgetLaneSource();
    EXPECT_TRUE (model.laneSourceKey().isEmpty());
    EXPECT_EQ (model.laneSourceBeats(), 0.0);
}
} // namespace
