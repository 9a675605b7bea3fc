/*
 * Connects switches and a drop-down to the library settings, and runs the library report from a
 * button. Changes are stored at once unless the loading flag is up, which load raises while it
 * fills the controls. A report passes through a confirmation dialog, startReport and finally
 * finishReport, which makes the button usable again. The dialog and the generator hold the page
 * through a SafePointer, so either may call back after the page is gone. resized keeps the header
 * rectangles that paint needs.
 */
#include "ui/settings/SettingsLibraryTab.h"

#include "app/activity/QuilloActivity.h"
#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "ui/report/LibraryReportGenerator.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    std::unique_ptr<PillToggle> makeSwitch()
    {
        auto toggle = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
        toggle->setSize (42, 24);
        return toggle;
    }

    // A completion that outlives the page: the report still opens, or its failure is
    // shown without a parent.
    void finishReport (juce::Component::SafePointer<SettingsLibraryTab> page, bool ok, const juce::File& reportFile)
    {
        // The pointer turns null when the page is deleted, so the button is touched only while it
        // exists.
        if (page != nullptr)
            page->setReportRunning (false);
        if (ok)
            platform::openWithDesktop (juce::URL (reportFile).toString (false));
        else
            QuilloMessageDialog::show (page.getComponent(), TRANS ("Report Generation Failed"),
                                       TRANS ("Could not generate the library report. Check the log for details."), {});
    }
} // namespace

SettingsLibraryTab::SettingsLibraryTab (LibraryPort& libraryToUse) : library (libraryToUse)
{
    scanToggle = makeSwitch();
    scanRow = makeSettingRow (TRANS ("Scan added folders in the background"),
                              TRANS ("Indexes new files once a day while idle. Off = manual scan only."), scanToggle.get());
    duplicateBox = std::make_unique<juce::ComboBox> ("DuplicateStrictness");
    duplicateBox->setSize (190, 26);
    // A JUCE combo box reserves id 0 for "nothing selected", so the ids are the stored strictness
    // plus one: a stored 2 is id 3, "Strict + same key". load adds the one and onChange takes it
    // off again, so the order here is tied to the stored values.
    duplicateBox->addItem (TRANS ("Strict"), 1);
    duplicateBox->addItem (TRANS ("Medium (size within 2%)"), 2);
    duplicateBox->addItem (TRANS ("Strict + same key"), 3);
    duplicateBox->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    duplicateBox->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1a1a1a));
    duplicateBox->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe0e0e0));
    duplicateBox->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3a3a3a));
    duplicateBox->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffe0e0e0));
    duplicateRow = makeSettingRow (TRANS ("Duplicate detection"), TRANS ("How strictly the Analysis tab flags duplicates."), duplicateBox.get());
    countsToggle = makeSwitch();
    countsRow = makeSettingRow (TRANS ("Show file counts (folders & collections)"),
                                TRANS ("Show how many MIDI files folders and collections contain. Off for huge libraries."), countsToggle.get());
    emptyToggle = makeSwitch();
    emptyRow = makeSettingRow (TRANS ("Show empty folders"),
                               TRANS ("Show subfolders with no MIDI files. Folders you added always stay visible."), emptyToggle.get());
    reportButton = std::make_unique<StyledButton> (TRANS ("Run"), StyledButton::Secondary);
    // Wide enough for the longer caption, because setReportRunning changes the text but not the
    // size.
    reportButton->setSize (juce::jmax (settingsButtonWidth (TRANS ("Run")), settingsButtonWidth (TRANS ("Generating..."))), kSettingsButtonHeight);
    reportRow = makeSettingRow (TRANS ("Generate Library Report"), TRANS ("HTML report of your library - counts, key/tempo, genres."),
                                reportButton.get());
    for (auto* row : { scanRow.get(), duplicateRow.get(), countsRow.get(), emptyRow.get(), reportRow.get() })
        addAndMakeVisible (*row);

    scanToggle->onChange = [this] (bool on) {
        if (! loading)
            QuilloSettings().setBackgroundScanEnabled (on);
    };
    duplicateBox->onChange = [this] {
        if (! loading && duplicateBox != nullptr)
            QuilloSettings().setAnalysisDuplicateStrictness (duplicateBox->getSelectedId() - 1);
    };
    // One switch stands for two stored keys. Both are written together, so that load does not find
    // them disagreeing and turn them off.
    countsToggle->onChange = [this] (bool on) {
        if (loading)
            return;
        QuilloSettings().setShowSubfolderCounts (on);
        QuilloSettings().setBrowseShowCollectionCounts (on);
    };
    emptyToggle->onChange = [this] (bool on) {
        if (! loading)
            QuilloSettings().setShowEmptyFolders (on);
    };
    // The click only asks. The answer arrives through a callback, by which time the page may have
    // been closed; in that case nothing is started.
    reportButton->onClick = [this] {
        QuilloMessageDialog::showOkCancel (
            this, TRANS ("Generate Library Report"),
            TRANS ("Creates a library statistics dashboard (HTML) and opens it in your default browser.\n\nIncludes genre distribution, set "
                   "types, keys, tempo, duration, instruments, a per-folder breakdown and library health.\n\nThe report is saved to your "
                   "Downloads folder (or Desktop if Downloads does not exist)."),
            TRANS ("Generate"), TRANS ("Cancel"), [safe = juce::Component::SafePointer<SettingsLibraryTab> (this)] (bool ok) {
                if (ok && safe != nullptr)
                    safe->startReport();
            });
    };

    load();
}

SettingsLibraryTab::~SettingsLibraryTab() = default;

// Called with true by startReport and with false by finishReport. Disabling the button keeps this
// page from starting a second report while one is running.
void SettingsLibraryTab::setReportRunning (bool running)
{
    reportButton->setEnabled (! running);
    const auto text = running ? TRANS ("Generating...") : TRANS ("Run");
    if (reportButton->getButtonText() != text)
    {
        reportButton->setButtonText (text);
        reportButton->repaint();
    }
}

void SettingsLibraryTab::startReport()
{
    // Comes before generate so that the completion has the last word on the button. Set
    // afterwards, it could leave the button disabled if the callback had already run.
    setReportRunning (true);
    QuilloActivity::dispatchSystem ("report.generate", "Requested library report");
    report::LibraryReportGenerator::generate (library,
                                              [safe = juce::Component::SafePointer<SettingsLibraryTab> (this)] (bool ok, juce::File file) {
                                                  finishReport (safe, ok, file);
                                              });
}

// Fills the controls from the store, but can also write to it: when the two file count keys
// differ, both are saved as off. The loading flag keeps the controls' own callbacks from storing
// anything meanwhile.
void SettingsLibraryTab::load()
{
    const juce::ScopedValueSetter<bool> quiet (loading, true);
    QuilloSettings settings;
    scanToggle->setOn (settings.getBackgroundScanEnabled(), false);
    const bool folders = settings.getShowSubfolderCounts();
    const bool collections = settings.getBrowseShowCollectionCounts();
    if (folders != collections)
    {
        // One switch shows both keys: disagreeing keys are settled as off.
        settings.setShowSubfolderCounts (false);
        settings.setBrowseShowCollectionCounts (false);
    }
    // Works on the values read before any correction. On and off give off, matching what was just
    // saved, and only two keys that are both on show the switch as on.
    countsToggle->setOn (folders && collections, false);
    emptyToggle->setOn (settings.getShowEmptyFolders(), false);
    duplicateBox->setSelectedId (settings.getAnalysisDuplicateStrictness() + 1, juce::dontSendNotification);
}

juce::String SettingsLibraryTab::getResetDescription() const
{
    return TRANS ("Resets Background scan, Duplicate detection, Show file counts, and Show empty folders to factory defaults.");
}

// Stores the defaults, then has load show them. Both count keys must be set here: if one stayed
// off, load would see a mismatch and switch the other off as well.
void SettingsLibraryTab::resetToDefaults()
{
    QuilloSettings settings;
    settings.setBackgroundScanEnabled (true);
    settings.setAnalysisDuplicateStrictness (0);
    settings.setShowSubfolderCounts (true);
    settings.setBrowseShowCollectionCounts (true);
    settings.setShowEmptyFolders (true);
    load();
}

void SettingsLibraryTab::resized()
{
    // Takes strips from top to bottom, so the order of the calls is the order on the page. Rows
    // have a fixed height of 60 here, and the headers are not components but rectangles saved for
    // paint.
    SettingsColumn column (getWidth(), getHeight());
    // Leaves room for the title and subtitle that paint draws at the top.
    column.take (32 + 24 + 6);
    scanningHeader = column.take (28);
    column.take (6);
    scanRow->setBounds (column.take (60));
    duplicateRow->setBounds (column.take (60));
    column.take (14);
    browserHeader = column.take (28);
    column.take (6);
    countsRow->setBounds (column.take (60));
    emptyRow->setBounds (column.take (60));
    column.take (14);
    reportsHeader = column.take (28);
    column.take (6);
    reportRow->setBounds (column.take (60));
}

void SettingsLibraryTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    SettingsLayout::drawTitle (g, { 32, 18, juce::jmax (0, getWidth() - 64), 56 }, TRANS ("Library"), TRANS ("Folder scanning and browser display."));
    // These rectangles are set in resized, so a new section needs a strip there and a header here.
    SettingsLayout::drawSectionHeader (g, scanningHeader, TRANS ("Scanning"));
    SettingsLayout::drawSectionHeader (g, browserHeader, TRANS ("Folder Browser"));
    SettingsLayout::drawSectionHeader (g, reportsHeader, TRANS ("Reports"));
}
} // namespace quillo::ui
