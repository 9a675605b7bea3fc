#include "ui/settings/SettingsMaintenanceTab.h"

#include "ui/session/LibraryPort.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
namespace
{
    struct RowText
    {
        const char* title;
        const char* description;
        const char* button;
    };

    const RowText kRows[SettingsMaintenanceTab::actionCount] = {
        { NEEDS_TRANS ("Quick Scan"), NEEDS_TRANS ("Re-index files that changed since last scan. Fast."), NEEDS_TRANS ("Run") },
        { NEEDS_TRANS ("Full Scan"), NEEDS_TRANS ("Re-analyze every file - features, thumbnails, Galaxy embeddings."), NEEDS_TRANS ("Run") },
        { NEEDS_TRANS ("Recalculate Galaxy"), NEEDS_TRANS ("Recompute the Galaxy 2D layout from current feature vectors."), NEEDS_TRANS ("Run") },
        { NEEDS_TRANS ("Clear \"Recent\" collection"), NEEDS_TRANS ("Remove all items from the auto-populated \"Recent\" collection."), NEEDS_TRANS ("Clear") },
        { NEEDS_TRANS ("Shrink database"), NEEDS_TRANS ("Compact the SQLite library to reclaim space. Safe anytime."), NEEDS_TRANS ("Shrink") },
        { NEEDS_TRANS ("Import from Quillo (Legacy)"), NEEDS_TRANS ("Copy your library, settings, MIDI mappings, and presets from the old Quillo app."),
          NEEDS_TRANS ("Import") },
    };

    struct Section
    {
        const char* name;
        int first, count;
    };
    const Section kSections[3] = { { NEEDS_TRANS ("Library"), 0, 3 }, { NEEDS_TRANS ("Database"), 3, 2 }, { NEEDS_TRANS ("Migration"), 5, 1 } };

    struct Confirmation
    {
        const char* title;
        const char* message;
        const char* ok;
    };

    const Confirmation kConfirmations[SettingsMaintenanceTab::legacyImport] = {
        { NEEDS_TRANS ("Quick Scan"), NEEDS_TRANS ("Re-index files that changed since the last scan. Start quick scan?"), NEEDS_TRANS ("Run") },
        { NEEDS_TRANS ("Full Scan"),
          NEEDS_TRANS ("This will perform a full scan of all added folders.\n\n- Uses maximum CPU for fastest scanning\n- Shows progress in a "
          "dialog window\n- You must wait for completion\n- Cannot use the app during scanning\n- Gives summary at the end and "
          "creates a file with a list of corrupted MIDI files\n\nThis is recommended for initial library setup.\n\nStart full "
          "scan?"),
          NEEDS_TRANS ("Start Scan") },
        { NEEDS_TRANS ("Recalculate Galaxy"),
          NEEDS_TRANS ("This will recalculate positions of files missing from the Galaxy view.\n\n- For small changes: only missing files are "
          "repositioned (fast)\n- For large changes (>5% missing): full layout recomputed\n- The Galaxy view will update "
          "automatically when done\n\nRecalculate Galaxy layout?"),
          NEEDS_TRANS ("Calculate") },
        { NEEDS_TRANS ("Clear Recent Files"),
          NEEDS_TRANS ("This will clear all recently played MIDI files from the 'Recent' collection.\n\nAre you sure you want to continue?"),
          NEEDS_TRANS ("Clear") },
        { NEEDS_TRANS ("Shrink database"), "", NEEDS_TRANS ("Optimize") },
    };
} // namespace

SettingsMaintenanceTab::SettingsMaintenanceTab (LibraryPort& l, std::function<void()> close,
                                                std::function<void()> legacy)
    : library (l), onClose (std::move (close)), onLegacyImport (std::move (legacy))
{
    for (int i = 0; i < actionCount; ++i)
    {
        const auto text = juce::translate (kRows[i].button);
        buttons[(size_t) i] = std::make_unique<StyledButton> (text, StyledButton::Secondary);
        buttons[(size_t) i]->setSize (settingsButtonWidth (text), kSettingsButtonHeight);
        buttons[(size_t) i]->onClick = [this, i] { clicked ((Action) i); };
        rows[(size_t) i] = makeSettingRow (juce::translate (kRows[i].title), juce::translate (kRows[i].description),
                                           buttons[(size_t) i].get());
        addAndMakeVisible (*rows[(size_t) i]);
    }
}

SettingsMaintenanceTab::~SettingsMaintenanceTab() = default;

juce::String SettingsMaintenanceTab::sizeText (const juce::File& file)
{
    const auto bytes = file.existsAsFile() ? juce::jmax ((juce::int64) 0, file.getSize()) : (juce::int64) 0;
    return TRANS ("{amount} MB").replace ("{amount}", juce::String ((double) bytes / 1048576.0, 1));
}

juce::String SettingsMaintenanceTab::shrinkMessage() const
{
    return TRANS ("This will optimize and shrink the database by:\n- Removing duplicate file entries\n- Compacting database to "
                  "reclaim unused space\n- Rebuilding indexes for faster searches\n- Analyzing tables for better query "
                  "performance\n- Updating folder online status\n\nCurrent database size: {size}\n\nThis may take a few minutes "
                  "for large databases.\nContinue?")
        .replace ("{size}", sizeText (library.getDatabaseFile()));
}

void SettingsMaintenanceTab::clicked (Action action)
{
    if (action == legacyImport)
    {
        const auto close = onClose;
        const auto import = onLegacyImport;
        if (close)
            close();
        if (import)
            import();
        return;
    }
    const auto& texts = kConfirmations[action];
    const auto message = action == shrink ? shrinkMessage() : juce::translate (texts.message);
    QuilloMessageDialog::showOkCancel (this, juce::translate (texts.title), message, juce::translate (texts.ok), TRANS ("Cancel"),
                                       [this, action] (bool ok) {
                                           if (ok)
                                               perform (action);
                                       });
}

void SettingsMaintenanceTab::perform (Action action)
{
    // The window is removed only after this returns, so the page is still here.
    if (const auto close = onClose)
        close();
    switch (action)
    {
        case quickScan: library.requestLibraryRescan (false); break;
        case fullScan: library.requestLibraryRescan (true); break;
        case galaxy: library.requestGalaxyRebuild(); break;
        case clearRecent: library.clearRecentCollection(); break;
        case shrink: library.shrinkDatabase(); break;
        case legacyImport:
        case actionCount: break;
    }
}

void SettingsMaintenanceTab::resized()
{
    SettingsColumn column (getWidth(), getHeight(), 18, 18);
    column.take (32 + 24 + 6);
    for (size_t s = 0; s < 3; ++s)
    {
        if (s > 0)
            column.take (14);
        headers[s] = column.take (28);
        column.take (6);
        for (int i = 0; i < kSections[s].count; ++i)
            rows[(size_t) (kSections[s].first + i)]->setBounds (column.take (60));
    }
}

void SettingsMaintenanceTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    SettingsLayout::drawTitle (g, { 32, 18, juce::jmax (0, getWidth() - 64), 56 }, TRANS ("Maintenance"),
                               TRANS ("One-shot actions for cleaning up the library and database."));
    for (size_t s = 0; s < 3; ++s)
        SettingsLayout::drawSectionHeader (g, headers[s], juce::translate (kSections[s].name));
}
} // namespace quillo::ui
