/*
 * Runs the genre wizard: it turns folder counts into proposal cards, filters the folder-based ones
 * by a minimum file count, and hands the cards to the owner to create or extend genres. populate
 * rebuilds everything from a scan; after that the slider changes minFiles, from which
 * filteredIndices and the sheet's height are derived again. The coverage bar is worked out at
 * paint time from the model's file counts and the selected cards. The slider and its caption are
 * children of the scrolling sheet, while the buttons and the bar belong to the panel itself.
 */
#include "ui/genres/GenreWizardPanel.h"

#include "core/genres/GenreManager.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillo::ui
{
GenreEditorPanel::GenreWizardPanel::GenreWizardPanel (GenreEditorPanel& ownerPanel) : owner (ownerPanel)
{
    content = std::make_unique<WizardContent> (*this);
    viewport = std::make_unique<juce::Viewport>();
    viewport->setScrollBarsShown (true, false);
    // Passing false leaves ownership with the content pointer; otherwise the viewport would delete
    // the sheet too.
    viewport->setViewedComponent (content.get(), false);
    addAndMakeVisible (*viewport);

    minFilesSlider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    minFilesSlider->setRange (20.0, 500.0, 10.0);
    minFilesSlider->setValue (50.0, juce::dontSendNotification);
    minFilesSlider->setColour (juce::Slider::thumbColourId, juce::Colour (0xffff8c00));
    minFilesSlider->setColour (juce::Slider::trackColourId, juce::Colour (0xff444444));
    minFilesSlider->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff333333));
    // During a drag just the caption follows the thumb. Filtering waits for the release, because
    // it can resize the sheet that holds the slider.
    minFilesSlider->onValueChange = [this] {
        refreshThresholdCaption();
        // A click or a wheel step has no drag to end.
        if (! populating && ! minFilesSlider->isMouseButtonDown())
            applyThreshold();
    };
    minFilesSlider->onDragEnd = [this] { applyThreshold(); };
    content->addAndMakeVisible (*minFilesSlider);

    minFilesLabel = std::make_unique<juce::Label>();
    minFilesLabel->setFont (uiFont (10.0f));
    minFilesLabel->setColour (juce::Label::textColourId, juce::Colour (0xff808080));
    minFilesLabel->setTooltip (juce::translate ("Only show folder names that contain at least this many MIDI files. Matches are "
                                                "aggregated across all folders with similar names."));
    content->addAndMakeVisible (*minFilesLabel);

    addButton = std::make_unique<StyledButton> (juce::translate ("Add selected Genres"), StyledButton::Primary);
    addButton->onClick = [this] { addSelectedGenres(); };
    addAndMakeVisible (*addButton);
    backButton = std::make_unique<StyledButton> (juce::translate ("Back to Editor"), StyledButton::Quiet);
    backButton->onClick = [this] { owner.toggleWizard(); };
    addAndMakeVisible (*backButton);
}

// Defined here because the header completes WizardContent after this class, and unique_ptr needs
// the complete type to delete it.
GenreEditorPanel::GenreWizardPanel::~GenreWizardPanel() = default;

namespace
{
int preferredButtonWidth (const juce::String& text)
{
    // Measures both weights and takes the wider, so the label fits in either. A text 120.3 px wide
    // gives 121 + 28 = 149; short texts get 80.
    const float widest = juce::jmax (uiFont (13.0f).getStringWidthFloat (text), uiFont (13.0f, juce::Font::bold).getStringWidthFloat (text));
    return juce::jmax (80, (int) std::ceil (widest) + 28);
}
} // namespace

juce::String GenreEditorPanel::GenreWizardPanel::formatMinFiles (int value)
{
    if (value < 1000)
        return juce::String (value);
    // The padding keeps the zeros of the remainder: 1005 becomes "1,005", where the bare remainder
    // would give "1,5".
    return juce::String (value / 1000) + "," + juce::String (value % 1000).paddedLeft ('0', 3);
}

// Replaces all cards, so earlier selections are lost. Seed cards come first in seed order, then
// the unmatched folder clusters. filteredIndices holds positions in this list and is stale until
// recomputeFilteredIndices runs near the end.
void GenreEditorPanel::GenreWizardPanel::populate (const std::map<juce::String, int>& folderCounts, int totalFileCount)
{
    totalFiles = totalFileCount;
    cards.clear();
    const auto seeds = GenreManager::getDefaultGenreSeeds();
    const auto findWorking = [this] (const juce::String& name) -> const GenreDefinition* {
        for (const auto& genre : owner.model().getGenres())
            if (genre.name.toLowerCase() == name.toLowerCase())
                return &genre;
        return nullptr;
    };
    for (const auto& seed : seeds)
    {
        WizardGenreCard card { seed.name, juce::Colour (seed.colour), seed.keywords, seed.pinnedFolders, seed.enabled };
        // A folder counts once, however many of the seed's keywords normalise alike.
        std::set<juce::String> wanted;
        for (const auto& keyword : seed.keywords)
            wanted.insert (FolderClusterEngine::normalize (keyword));
        // Folders whose names normalise to a wanted key add up: two of them with 120 and 30 files
        // give the card 150.
        for (const auto& [folder, count] : folderCounts)
            if (wanted.count (FolderClusterEngine::normalize (folder)) > 0)
                card.fileCount += count;
        if (const auto* existing = findWorking (seed.name))
        {
            card.exists = true;
            // An existing genre is preselected just when the seed would bring it a new keyword,
            // ignoring case. If the genre has "House" and the seed lists "house" and "deep", the
            // missing "deep" selects the card. A new genre is preselected when at least one file
            // falls under it.
            for (const auto& keyword : seed.keywords)
                if (! existing->keywords.contains (keyword, true))
                    card.selected = true;
        }
        else
        {
            card.selected = card.fileCount > 0;
        }
        cards.push_back (std::move (card));
    }

    int largest = 0;
    bool anySuggestion = false;
    for (const auto& cluster : FolderClusterEngine::clusterFolderNames (folderCounts, seeds, 20))
    {
        if (cluster.matched)
            continue;
        WizardGenreCard card { cluster.name, juce::Colour (0xff78909c), juce::StringArray (cluster.name), {}, true };
        // This flag puts the card under the threshold; recomputeFilteredIndices and the caption
        // pass over seed cards.
        card.fromFolders = true;
        card.fileCount = cluster.fileCount;
        const auto key = FolderClusterEngine::normalize (cluster.name);
        for (const auto& genre : owner.model().getGenres())
            if (FolderClusterEngine::normalize (genre.name) == key)
                card.exists = true;
        largest = juce::jmax (largest, card.fileCount);
        anySuggestion = true;
        cards.push_back (std::move (card));
    }

    // The start value is a thousandth of the library but at least 50, lowered to the largest
    // suggestion so that one card still shows, and never under the slider's minimum of 20. With
    // 120000 files the base is 120; if the largest suggestion has 80 files, the threshold becomes
    // 80.
    const int base = juce::jmax (50, totalFiles / 1000);
    int threshold = (anySuggestion && largest > 0 && largest < base) ? largest : base;
    threshold = juce::jmax (20, threshold);
    minFiles = threshold;
    {
        // The slider snaps to steps of 10, so a threshold of 57 moves it to 60. Without the guard
        // its callback would write 60 into minFiles and filter out the 57-file card the threshold
        // was lowered for.
        const juce::ScopedValueSetter<bool> guard (populating, true);
        minFilesSlider->setRange (20.0, (double) juce::jmax (500, totalFiles / 100, (anySuggestion ? largest : 0) + 10), 10.0);
        minFilesSlider->setValue ((double) threshold, juce::sendNotificationSync);
    }
    refreshThresholdCaption();
    recomputeFilteredIndices();
    sizeContent();
    content->repaint();
    resized();
}

void GenreEditorPanel::GenreWizardPanel::recomputeFilteredIndices()
{
    filteredIndices.clear();
    for (int i = 0; i < (int) cards.size(); ++i)
        if (cards[(size_t) i].fromFolders && cards[(size_t) i].fileCount >= minFiles)
            filteredIndices.push_back (i);
}

void GenreEditorPanel::GenreWizardPanel::refreshThresholdCaption()
{
    // Reads the slider and not minFiles, so during a drag the caption tells how many suggestions a
    // release at this point would show.
    const int value = (int) minFilesSlider->getValue();
    int shown = 0;
    for (const auto& card : cards)
        if (card.fromFolders && card.fileCount >= value)
            ++shown;
    minFilesLabel->setText (juce::translate ("Min. files: COUNT  (showing NUM genres)")
                                .replace ("COUNT", formatMinFiles (value))
                                .replace ("NUM", juce::String (shown)),
                            juce::dontSendNotification);
}

// Selection marks are left alone: a selected card that drops out of the filter still counts in
// coverageFraction and is still in the list addSelectedGenres hands over.
void GenreEditorPanel::GenreWizardPanel::applyThreshold()
{
    minFiles = (int) minFilesSlider->getValue();
    recomputeFilteredIndices();
    sizeContent();
    content->repaint();
    repaint();
}

void GenreEditorPanel::GenreWizardPanel::sizeContent()
{
    // The 12 px stay free at the right edge, where the vertical scroll bar sits. During a scan the
    // sheet is at least as high as the viewport.
    const int width = viewport->getWidth() - 12;
    int height = computeSectionGeometry (width).totalHeight;
    if (scanning)
        height = juce::jmax (height, viewport->getHeight());
    content->setSize (juce::jmax (0, width), height);
}

void GenreEditorPanel::GenreWizardPanel::addSelectedGenres()
{
    // The owner gets every card, selected or not, and reports how many genres it created and
    // merged. Counts of 3 and 2 read "3 genres created, 2 existing (keywords merged)"; a zero
    // count drops its part, and two zeros show no dialog.
    const auto [created, merged] = owner.addWizardGenres (cards);

    juce::String message;
    if (created > 0)
        message << juce::translate ("{count} genres created").replace ("{count}", juce::String (created));
    if (merged > 0)
        message << (message.isNotEmpty() ? ", " : "")
                << juce::translate ("{count} existing (keywords merged)").replace ("{count}", juce::String (merged));
    if (message.isNotEmpty())
        QuilloMessageDialog::show (this, juce::translate ("Genre Wizard"), message, nullptr);
}

double GenreEditorPanel::GenreWizardPanel::coverageFraction() const
{
    if (totalFiles < 1)
        return 0.0;
    std::int64_t tagged = 0, added = 0;
    for (const auto& [genre, count] : owner.model().getFileCounts())
        tagged += count;
    // Cards of existing genres are left out because the model's counts already stand for those
    // genres. The sum of counts can pass the total, so it is capped: of 1000 files, 700 tagged and
    // 200 added give 0.9, while 700 and 450 give 1.0.
    for (const auto& card : cards)
        if (card.selected && ! card.exists)
            added += card.fileCount;
    return (double) juce::jmin ((std::int64_t) totalFiles, tagged + added) / (double) totalFiles;
}

juce::Rectangle<int> GenreEditorPanel::GenreWizardPanel::coverageBar() const
{
    const int h = getHeight();
    // Must agree with the bands in resized. At a height of 400 the viewport ends at 332, the bar
    // runs from 340 to 360 and the footer starts at 364.
    return { 12, h - juce::jmin (h, 60), juce::jmax (0, getWidth() - 24), juce::jmax (0, juce::jmin (h, 20)) };
}

void GenreEditorPanel::GenreWizardPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff232323));
    const auto bar = coverageBar();
    const double fraction = coverageFraction();
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (bar.toFloat(), 4.0f);
    g.setColour (juce::Colour (0x4cff8c00));
    g.fillRoundedRectangle (bar.withWidth (juce::jmax (0, (int) std::floor (fraction * bar.getWidth()))).toFloat(), 4.0f);

    // Rounding down keeps 100% for full coverage: a fraction of 0.996 reads 99.
    const auto text = scanning ? juce::translate ("calculating...")
                               : juce::translate ("~PCT% of your files covered by genres").replace ("PCT", juce::String ((int) std::floor (fraction * 100.0)));
    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colours::black);
    // A black copy one pixel down and right acts as a shadow, so the text stays legible over both
    // the filled and the empty part of the bar.
    g.drawFittedText (text, bar.translated (1, 1), juce::Justification::centred, 1, 1.0f);
    g.setColour (scanning ? juce::Colour (0xff666666) : juce::Colours::white);
    g.drawFittedText (text, bar, juce::Justification::centred, 1, 1.0f);
}

void GenreEditorPanel::GenreWizardPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int footer = juce::jmin (h, 36), footerTop = h - footer;
    const int usable = juce::jmax (0, w - 16), buttonHeight = juce::jmax (0, footer - 8);
    const int addWidth = juce::jmin (usable, preferredButtonWidth (addButton->getButtonText()));
    addButton->setBounds (8, footerTop + 4, addWidth, buttonHeight);
    // The add button is served first and the back button gets what remains, aligned to the right
    // margin. At w = 400 usable is 384; widths of 160 and 120 put the back button at 272, ending
    // at 392.
    const int backWidth = juce::jmin (usable - addWidth, preferredButtonWidth (backButton->getButtonText()));
    backButton->setBounds (usable - backWidth + 8, footerTop + 4, backWidth, buttonHeight);
    viewport->setBounds (4, 4, juce::jmax (0, w - 8), juce::jmax (0, footerTop - juce::jmin (footerTop, 28) - 8));
    // Has to follow the viewport's bounds, whose width it reads, and precede the geometry below,
    // which uses the sheet's new width.
    sizeContent();

    const auto geometry = computeSectionGeometry (content->getWidth());
    // A negative sliderY means the layout has no place for the slider, so it and its caption are
    // hidden. Otherwise both are placed in sheet coordinates and scroll with the cards; 28 is the
    // sheet's 12 px reserve plus 8 px at each side.
    const bool slider = geometry.sliderY >= 0;
    minFilesSlider->setVisible (slider);
    minFilesLabel->setVisible (slider);
    if (slider)
    {
        minFilesLabel->setBounds (8, geometry.sliderY, viewport->getWidth() - 28, 14);
        minFilesSlider->setBounds (8, geometry.sliderY + 13, viewport->getWidth() - 28, 16);
    }
}

juce::String GenreEditorPanel::GenreWizardPanel::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

// Takes its vertical range from coverageBar, so the tooltip follows the bar if that moves. The 12
// px side margins are repeated here and must be kept in step: at w = 400 it answers from x 12 to
// 387.
juce::String GenreEditorPanel::GenreWizardPanel::tooltipAt (juce::Point<int> position) const
{
    const auto bar = coverageBar();
    const int w = getWidth();
    const bool across = w < 24 ? position.x < 12 : (position.x >= 12 && position.x < w - 12);
    if (across && position.y >= bar.getY() && position.y < bar.getBottom())
        return juce::translate ("Shows how many of your files are assigned to at least one genre. Includes existing genres and selected new "
                                "ones from this wizard.");
    return {};
}
} // namespace quillo::ui
