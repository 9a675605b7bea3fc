/*
 * Builds six setting rows, five with a PillToggle and one with the launch quantization chips, and
 * ties each control to the place that holds its value. Loop, auto-play and stop-on-drag write
 * QuilloSettings, with loop also telling the AuditionPort; quantization and the two DAW switches
 * go through the GridPort. load() brings the controls in line with the stored settings, and the
 * loading flag keeps the handlers from writing those values back. A reset stores the defaults and
 * then calls load(), so the controls follow by the same route.
 */
#include "ui/settings/SettingsPlaybackTab.h"

#include "app/settings/QuilloSettings.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/GridPort.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"

namespace quillo::ui
{
namespace
{
    using Quantization = GridPort::LaunchQuantization;

    // The chips are made in the order Bar, Beat, Song, and chipForStored must keep to the same
    // order. An index other than 0 or 1 gives song.
    Quantization quantizationForChip (int index)
    {
        return index == 0 ? Quantization::bar : index == 1 ? Quantization::beat : Quantization::song;
    }

    // Text that is neither "bar" nor "song" selects chip 1, Beat, which is also the reset choice.
    // So "beat" and an unknown word such as "half" both give 1.
    int chipForStored (const juce::String& stored)
    {
        return stored == "bar" ? 0 : stored == "song" ? 2 : 1;
    }
} // namespace

SettingsPlaybackTab::SettingsPlaybackTab (AuditionPort& a, GridPort& g) : audition (a), grid (g)
{
    // Entries follow the Row enum, because the loop below uses one index for the text, the row and
    // the switch. They stay untranslated here and go through juce::translate when the row is made.
    const std::pair<const char*, const char*> texts[] = {
        { NEEDS_TRANS ("Loop playback"), NEEDS_TRANS ("Repeat the current MIDI file continuously while playing.") },
        { NEEDS_TRANS ("Auto-play on selection"), NEEDS_TRANS ("Start playback immediately when you click a file in the browser.") },
        { NEEDS_TRANS ("Launch quantization"), NEEDS_TRANS ("Choose whether launches wait for the next bar or beat, or start at the DAW song position.") },
        { NEEDS_TRANS ("Stop playback when dragging a file"), NEEDS_TRANS ("Avoids audio glitches while you drag MIDI into another app.") },
        { NEEDS_TRANS ("Sync to DAW transport"), NEEDS_TRANS ("When on, manual launches wait for the next bar or beat, on Inspector/Browser or on MidiStack grid.") },
        { NEEDS_TRANS ("DAW controls Quillo play / stop"), NEEDS_TRANS ("When on, DAW play and stop also start and stop Quillo automatically.") },
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        juce::Component* control = nullptr;
        if (i == quantization)
        {
            chips = std::make_unique<LaunchQuantizationChips> (std::initializer_list<juce::String> { TRANS ("Bar"), TRANS ("Beat"), TRANS ("Song") });
            // Wider only where a language's labels need it.
            chips->setSize (std::max (210, chips->widthToFit()), 26);
            chips->buttons[2]->setTooltip (TRANS ("Song position"));
            control = chips.get();
        }
        else
        {
            // switches[quantization] stays null, so getSwitch must not be asked for that row.
            switches[i] = std::make_unique<PillToggle> (juce::String(), PillToggle::Switch);
            switches[i]->setSize (42, 24);
            control = switches[i].get();
        }
        rows[i] = makeSettingRow (juce::translate (texts[i].first), juce::translate (texts[i].second), control);
        addAndMakeVisible (*rows[i]);
    }
    rows[dawControls]->indented = true;

    switches[loop]->onChange = [this] (bool on) {
        if (loading)
            return;
        // The setting stores the choice and the port call passes it to the audition;
        // resetToDefaults makes the same pair of calls.
        QuilloSettings().setLoopPlaybackEnabled (on);
        audition.setAuditionLooping (on);
    };
    switches[autoPlay]->onChange = [this] (bool on) {
        if (! loading)
            QuilloSettings().setAutoPlayEnabled (on);
    };
    chips->onChange = [this] (int index) {
        if (! loading)
            grid.setLaunchQuantization (quantizationForChip (index));
    };
    switches[stopOnDrag]->onChange = [this] (bool on) {
        if (! loading)
            QuilloSettings().setStopPlaybackOnDrag (on);
    };
    switches[dawSync]->onChange = [this] (bool on) {
        if (loading)
            return;
        grid.setDawSyncEnabled (on);
        applySubRowRule();
    };
    switches[dawControls]->onChange = [this] (bool on) {
        if (! loading)
            grid.setAutoFollowDAWTransport (on);
    };

    // Comes last because it uses the switches, the chips and the rows made above.
    load();
}

SettingsPlaybackTab::~SettingsPlaybackTab() = default;

// The DAW controls switch can be used only while the DAW sync row is enabled and its switch is on.
// Disabling it leaves its own on/off value alone. The early return saves a repaint when nothing
// has changed.
void SettingsPlaybackTab::applySubRowRule()
{
    const bool on = rows[dawSync]->enabled && switches[dawSync]->getToggleState();
    auto& sub = *rows[dawControls];
    if (sub.enabled == on)
        return;
    sub.enabled = on;
    switches[dawControls]->setEnabled (on);
    sub.repaint();
}

void SettingsPlaybackTab::load()
{
    // Goes back to its former value when the method ends; while it is true, the onChange handlers
    // store nothing.
    const juce::ScopedValueSetter<bool> quiet (loading, true);
    grid.syncLaunchQuantizationFromSettings();
    grid.refreshDawSyncMirrorsFromSettings();
    const QuilloSettings settings;
    switches[loop]->setOn (settings.getLoopPlaybackEnabled(), false);
    switches[autoPlay]->setOn (settings.getAutoPlayEnabled(), false);
    chips->setSelectedIndexQuietly (chipForStored (settings.getPlaybackQuantization()));
    switches[stopOnDrag]->setOn (settings.getStopPlaybackOnDrag(), false);
    switches[dawSync]->setOn (settings.getDawSyncEnabled(), false);
    switches[dawControls]->setOn (settings.getAutoFollowDAWTransport(), false);
    // Must follow the setOn for dawSync, whose toggle state it reads.
    applySubRowRule();
}

juce::String SettingsPlaybackTab::getResetDescription() const
{
    return TRANS ("Resets Loop playback, Auto-play, Launch quantization, Take tempo from the file, Stop on focus lost, "
                  "Stop on drag, Sync to DAW transport, and DAW controls play/stop to factory defaults.");
}

void SettingsPlaybackTab::resetToDefaults()
{
    QuilloSettings settings;
    settings.setLoopPlaybackEnabled (true);
    settings.setAutoPlayEnabled (false);
    grid.setLaunchQuantization (Quantization::beat);
    // File tempo and, below, stop on focus lost have no row on this page but are reset with it.
    audition.setAuditionUsesFileTempo (true);
    settings.setStopPlaybackOnFocusLost (false);
    settings.setStopPlaybackOnDrag (true);
    grid.setDawSyncEnabled (false);
    grid.setAutoFollowDAWTransport (false);
    audition.setAuditionLooping (true);
    load();
}

void SettingsPlaybackTab::resized()
{
    // The slices taken here add up to 504, within the 540 that getContentHeight reports, so
    // another row of 60 means raising that number too.
    SettingsColumn column (getWidth(), getHeight());
    column.take (32 + 24 + 6);
    generalHeader = column.take (28);
    column.take (6);
    for (int i = loop; i <= stopOnDrag; ++i)
        rows[(size_t) i]->setBounds (column.take (60));
    column.take (14);
    syncHeader = column.take (28);
    column.take (6);
    rows[dawSync]->setBounds (column.take (60));
    rows[dawControls]->setBounds (column.take (60));
}

void SettingsPlaybackTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    SettingsLayout::drawTitle (g, { 32, 18, juce::jmax (0, getWidth() - 64), 56 }, TRANS ("Playback"),
                               TRANS ("How Quillo starts, stops, and follows other tools."));
    SettingsLayout::drawSectionHeader (g, generalHeader, TRANS ("General Playback"));
    SettingsLayout::drawSectionHeader (g, syncHeader, TRANS ("DAW Sync (Plugin Mode)"));
}
} // namespace quillo::ui
