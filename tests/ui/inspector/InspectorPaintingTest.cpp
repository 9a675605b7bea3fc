/*
 * Checks the texts and widths the inspector paints with: the four meta chips, their list labels,
 * the breadcrumb and the key shift badge. Expected widths are measured with the interface fonts at
 * run time, so the limits hold for whatever font is loaded, and each limit is tried at the exact
 * width and one pixel below.
 */
#include "ui/inspector/InspectorPainting.h"

#include "app/language/QuilloLocalisation.h"
#include "ui/toolkit/QuilloFonts.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace quillo::ui::InspectorPainting;

int widthOf (const juce::String& text)
{
    // Rounded up, so that a text given this many pixels is not cut.
    return (int) std::ceil (quillo::ui::uiFont (11.0f).getStringWidthFloat (text));
}

TEST (InspectorPainting, TheMetaChipsShowDashesForWhatIsUnknown)
{
    LibraryBrowse::FileRecord r;
    auto chips = buildMetaChips (r, "-");
    EXPECT_EQ (chips[0].label, "Bars");
    for (const auto& chip : chips)
        EXPECT_EQ (chip.value, "-") << chip.label;

    r.duration = 7.9;
    r.timeSignature = "4/4";
    r.key = "Am";
    r.tempo = 96;
    chips = buildMetaChips (r, "C3-G4");
    EXPECT_EQ (chips[0].value, "7 (4/4)");
    EXPECT_EQ (chips[1].value, "Am");
    EXPECT_EQ (chips[2].value, "96");
    EXPECT_EQ (chips[3].value, "C3-G4");
    r.timeSignature.clear();
    // Without a time signature the brackets go too.
    EXPECT_EQ (buildMetaChips (r, "-")[0].value, "7");
}

TEST (InspectorPainting, TheListLabelsKeepTheEnglishColumnAndWidenForALongerTranslation)
{
    LibraryBrowse::FileRecord r;
    r.key = "Am";
    EXPECT_EQ (metaListLabelWidth (buildMetaChips (r, "C3-G4"), 140), 42);

    // The window's own install: its keys match ignoring case.
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    // The language is shared by the whole process. It is set back to English before the
    // expectations, so that a failing one cannot leave it changed; the chips keep the labels they
    // were built with.
    QuilloLocalisation::installForLanguage ("ru");
    const auto chips = buildMetaChips (r, "C3-G4");
    QuilloLocalisation::installForLanguage ("en");
    EXPECT_NE (chips[1].label, "Key") << "the table translates it";
    for (const auto& chip : chips)
        EXPECT_LE (widthOf (chip.label), metaListLabelWidth (chips, 140)) << chip.label;
    // Half of 60 is 30, less than the English column's 42, and 42 wins.
    EXPECT_EQ (metaListLabelWidth (chips, 60), 42) << "widened no further than half the row";
}

TEST (InspectorPainting, TheFourthChipLabelIsShortenedOnlyWhenAllFourDoNotFit)
{
    LibraryBrowse::FileRecord r;
    r.duration = 4;
    const auto chips = buildMetaChips (r, "C3-G4");
    // The row needs 20 px besides the four chip widths.
    int needed = 20;
    for (const auto& c : chips)
        needed += metaChipWidth (c);
    EXPECT_EQ (fitMetaChips (chips, needed)[3].label, "Range");
    EXPECT_EQ (fitMetaChips (chips, needed - 1)[3].label, "Ran.");
}

TEST (InspectorPainting, TheBreadcrumbKeepsTheInnermostFoldersAndDropsOuterOnesFirst)
{
    // Of four folders the three innermost are kept, and the file name is left out.
    EXPECT_EQ (breadcrumbNames ("/music/drums/funk/loops/a.mid"), juce::StringArray ({ "drums", "funk", "loops" }));
    EXPECT_EQ (breadcrumbNames ("/loops/a.mid"), juce::StringArray ({ "loops" }));
    EXPECT_TRUE (breadcrumbNames ("a.mid").isEmpty());
    EXPECT_TRUE (breadcrumbNames ("/a.mid").isEmpty());

    const juce::StringArray names { "drums", "funk", "loops" };
    const int separator = widthOf (" / ");
    const int all = widthOf ("drums") + widthOf ("funk") + widthOf ("loops") + 2 * separator;
    EXPECT_EQ (fitBreadcrumb (names, all), names);
    // One pixel short drops the whole outermost name and does not shorten it.
    EXPECT_EQ (fitBreadcrumb (names, all - 1), juce::StringArray ({ "funk", "loops" }));
    EXPECT_EQ (fitBreadcrumb (names, 1), juce::StringArray ({ "loops" })) << "a single name stays, ellipsised";
}

TEST (InspectorPainting, TheKeyShiftBadgeNeverStartsLeftOfTheBottomBar)
{
    const int badgeWidth = (int) std::ceil (quillo::ui::KeyBadge::font().getStringWidthFloat ("D dor")) + 25;
    const auto centred = keyShiftBadgeBounds ("D dor", { 200, 160, 40, 20 }, 0);
    // The pill's centre is 200 + 40 / 2 = 220. The badge ends at 145 + 18 = 163, overlapping the
    // pill's top by 3 px.
    EXPECT_EQ (centred, juce::Rectangle<int> (220 - badgeWidth / 2, 145, badgeWidth, 18));
    // Centred on x = 10, a badge of more than 25 px would start left of 0, so the limit of 6
    // applies.
    EXPECT_EQ (keyShiftBadgeBounds ("D dor", { 0, 160, 20, 20 }, 6).getX(), 6);
}
} // namespace
