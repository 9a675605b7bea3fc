// The tool drawer's tab strip wired to the window: selection, order, collapse, the
// transforms' on/off states and status texts, and the reveal of a switched-on tool.
#include "ui/editor/BrowseEditor.h"

#include "core/grooves/GrooveBase.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "master/processor/MasterProcessor.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/editor/DrawerTabStrip.h"
#include "ui/keyshift/KeyShiftBadge.h"

namespace
{
// Tool numbers, not strip positions; they must match the indices of the name table in
// DrawerTabStrip::toolName.
constexpr int gridTool = 0, chordFitToolId = 4;

// Writes tools in position order, for example "4,0,1,2,3,5,6,7,8,9", as the text stored in the
// settings.
juce::String drawerOrderText (const std::array<int, 10>& order)
{
    juce::StringArray pieces;
    for (const int tool : order)
        pieces.add (juce::String (tool));
    return pieces.joinIntoString (",");
}
} // namespace

void QuilloBrowseEditor::wireDrawerTabs()
{
    // The strip must already exist here. The callbacks capture this window, so they must not be
    // called after it is gone.
    auto& strip = *drawerTabs;
    strip.setCollapsed (drawerCollapsed);
    strip.getActiveTool = [this] { return activeDrawerTab; };
    strip.getOrder = [this] { return drawerTabOrder; };
    strip.onSelect = [this] (int tool)
    {
        // Out-of-range tools are clamped, so 12 selects 9. The member is set first because the
        // panels and the layout that follow work from the new selection.
        activeDrawerTab = juce::jlimit (0, 9, tool);
        settings.setDrawerActiveTab (activeDrawerTab);
        tellToolPanelsActiveTab();
        // Runs at every selection of this tool, not just the first, so any once-only rule has to
        // be kept by the panel.
        if (activeDrawerTab == chordFitToolId && chordFitPanel != nullptr)
            chordFitPanel->restoreOnFirstActivation();
        layoutContent();
        drawerTabs->repaint();
    };
    // Both arguments are positions. The active tab is stored as a tool, so it stays selected
    // wherever its tab moves.
    strip.onReorder = [this] (int from, int to)
    {
        from = juce::jlimit (0, 9, from);
        to = juce::jlimit (0, 9, to);
        if (from == to)
            return;
        // Saved before the shift overwrites its slot. From 0,1,2,3,4, moving 1 to 3 gives
        // 0,2,3,1,4, and moving 3 to 1 gives 0,3,1,2,4. Each tool stays in the array exactly once.
        // The rightward shift needs move_backward because the ranges overlap.
        const int moved = drawerTabOrder[(size_t) from];
        if (from < to)
            std::move (drawerTabOrder.begin() + from + 1, drawerTabOrder.begin() + to + 1, drawerTabOrder.begin() + from);
        else
            std::move_backward (drawerTabOrder.begin() + to, drawerTabOrder.begin() + from, drawerTabOrder.begin() + from + 1);
        drawerTabOrder[(size_t) to] = moved;
        settings.setValue ("drawerTabOrder", drawerOrderText (drawerTabOrder));
        drawerTabs->repaint();
    };
    strip.onToggleCollapsed = [this]
    {
        drawerCollapsed = ! drawerCollapsed;
        settings.setDrawerCollapsed (drawerCollapsed);
        drawerTabs->setCollapsed (drawerCollapsed);
        // Comes last so that the layout sees the new collapsed state.
        layoutContent();
    };

    // The states are read from the processor at each call, so nothing here needs updating when a
    // configuration changes.
    strip.keyShiftEnabled = [this] { return processorRef.getKeyShiftConfig().enabled; };
    strip.chordFitEnabled = [this] { return processorRef.getChordFitConfig().enabled; };
    strip.drumMapEnabled = [this] { return processorRef.getDrumMapConfig().enabled; };
    strip.grooveEnabled = [this] { return processorRef.getGrooveConfig().enabled; };
    strip.keyShiftStatus = [this] { return quillo::ui::keyShiftBadgeText (processorRef.getKeyShiftConfig(), false); };
    strip.chordFitStatus = [this] { return chordFitDrawerStatus(); };
    strip.drumMapStatus = [this]
    {
        if (drumMapPanel == nullptr || ! drumMapPanel->enabled || drumMapPanel->currentMappingName.isEmpty())
            return juce::String();
        // Drops folder and extension, so "Rock.map" shows as "Rock".
        return juce::File::createFileWithoutCheckingPath (drumMapPanel->currentMappingName).getFileNameWithoutExtension();
    };
    strip.grooveStatus = [this]
    {
        const auto groove = processorRef.getGrooveConfig();
        if (! groove.enabled)
            return juce::String();
        // Swing takes precedence over the base's label: 55 shows as "Swing 55%", and the label
        // appears only below 1.
        if (groove.swing >= 1)
            return TRANS ("Swing") + " " + juce::String (groove.swing) + "%";
        return GrooveBaseInfo::label (groove.base);
    };
}

juce::String QuilloBrowseEditor::chordFitDrawerStatus() const
{
    juce::String mode;
    // Any mode other than "scale" or "root" shows as "Near". A missing or disabled panel leaves
    // the mode empty.
    if (chordFitPanel != nullptr && chordFitPanel->enabled)
        mode = TRANS (chordFitPanel->mappingMode == "scale" ? "Scale" : chordFitPanel->mappingMode == "root" ? "Root" : "Near");
    // The reference name does not depend on the enabled flag. Mode "scale" with "Verse.mid" gives
    // "Scale - Verse"; if one part is empty the other stands alone, and if both are, so is the
    // result.
    const auto reference = processorRef.getChordFitConfig().referenceFile;
    const auto name = reference.isNotEmpty() ? juce::File::createFileWithoutCheckingPath (reference).getFileNameWithoutExtension()
                                             : juce::String();
    if (mode.isNotEmpty() && name.isNotEmpty())
        return mode + " - " + name;
    return name.isNotEmpty() ? name : mode;
}

void QuilloBrowseEditor::revealToolTab (int tool)
{
    if (drawerTabs == nullptr || ! drawerTabs->onSelect)
        return;
    // Only an open drawer already showing the grid can refuse the switch, and one muted or soloed
    // row is enough. A collapsed drawer skips this test and always opens.
    if (! drawerCollapsed && activeDrawerTab == gridTool)
    {
        const auto grid = processorRef.getMidiStackGridSnapshot();
        for (const auto& row : grid.rows)
            if (row.muted || row.soloed)
                return; // the grid stays in view
    }
    // Expands before selecting, because the selection callback does the layout and must find the
    // drawer open.
    if (drawerCollapsed)
    {
        drawerCollapsed = false;
        settings.setDrawerCollapsed (false);
        drawerTabs->setCollapsed (false);
    }
    // Takes the same path as a selection from the strip, so clamping, saving and informing the
    // panels happen here too.
    drawerTabs->onSelect (tool);
}
