/*
 * Connects a selected file's thumbnail, its gutter buttons and a help card to the panel that owns
 * them. Loop edits go from the thumbnail's callbacks to the caller, and stored loops come back
 * through showStoredLoopRegion; both leave the thumbnail's region alone during a loop gesture. The
 * help functions are a pair sharing focusBefore: opening the card fills it, hiding the panel uses
 * and clears it.
 */
#include "ui/analysis/ToolPanelParts.h"

#include "ui/notes/LoopRegionStore.h"

namespace quillo::ui
{
void showStoredLoopRegion (NoteThumbnailComponent& thumbnail, const LoopRegionStore* store, const juce::String& path)
{
    if (thumbnail.getModel().isLoopGestureActive())
        return;
    const auto region = store != nullptr && path.isNotEmpty() ? store->findRegion (path) : std::nullopt;
    // Stored bounds are clamped to the axis, so an end of 1.2 is shown as 1.0.
    if (region)
        thumbnail.setLoopRegion (juce::jlimit (0.0, 1.0, (double) region->start), juce::jlimit (0.0, 1.0, (double) region->end), true);
    else
        thumbnail.setLoopRegion (0.0, 1.0, false);
    thumbnail.repaint();
}

void wireSelectedFileLoop (NoteThumbnailComponent& thumbnail, std::function<void (double, double)> changed,
                           std::function<void()> reset)
{
    // The handlers outlive this call, so they hold copies of the caller's functions; the thumbnail
    // is held by reference and must stay where it is.
    thumbnail.callbacks().onLoopChanged = [&thumbnail, changed] (double start, double end)
    {
        if (! thumbnail.getModel().isLoopGestureActive())
            thumbnail.setLoopRegion (start, end, true);
        // The caller is told even during a gesture, when the thumbnail's region was not set here.
        if (changed)
            changed (start, end);
    };
    thumbnail.callbacks().onDoubleClick = [&thumbnail, reset]
    {
        if (! thumbnail.getModel().isLoopGestureActive())
            thumbnail.setLoopRegion (0.0, 1.0, false);
        if (reset)
            reset();
    };
}

std::vector<ThumbnailGutter::ButtonConfig> selectedFileGutter (bool playing, bool hasFile, bool hasNotes, std::function<void()> play,
                                                               std::function<void()> expand, std::function<void()> drag)
{
    std::vector<ThumbnailGutter::ButtonConfig> buttons (3);
    buttons[0].id = playing ? "stop" : "play";
    buttons[0].tooltip = buttons[0].label = juce::translate (playing ? "Stop" : "Play");
    // The same handler serves both looks of the button, so it has to deal with a click in either
    // state.
    buttons[0].onClick = std::move (play);
    buttons[0].enabled = hasFile;
    buttons[1].id = "expand";
    buttons[1].tooltip = juce::translate ("Open detailed piano roll");
    buttons[1].label = juce::translate ("View detailed piano roll");
    buttons[1].onClick = std::move (expand);
    buttons[1].enabled = hasFile && hasNotes;
    buttons[2].id = "drag";
    buttons[2].tooltip = juce::translate ("Drag MIDI file to DAW or desktop");
    buttons[2].label = juce::translate ("Drag to DAW");
    buttons[2].onDrag = std::move (drag);
    buttons[2].enabled = hasFile;
    return buttons;
}

void wireHelpCard (juce::Component& panel, StyledButton& button, HelpCardOverlay& card, ToolHelpText::Tool tool,
                   juce::Component::SafePointer<juce::Component>& focusBefore)
{
    button.setTooltip (juce::translate ("Help"));
    // A screen reader names the button by the card it opens, not by its "?".
    button.setTitle (ToolHelpText::forTool (tool).title);
    button.onClick = [&panel, &card, &focusBefore, tool]
    {
        const auto content = ToolHelpText::forTool (tool);
        // Focus is recorded before the card is shown, so that a focus change caused by showing it
        // cannot overwrite the place to return to.
        focusBefore = juce::Component::getCurrentlyFocusedComponent();
        card.setContent (content.title, content.intro, content.items);
        card.show();
        panel.resized();
    };
    panel.addAndMakeVisible (button);
    // Added hidden, and after the button, so the card lies in front of it once shown.
    panel.addChildComponent (card);
}

void hideHelpWhenHidden (juce::Component& panel, HelpCardOverlay& card, juce::Component::SafePointer<juce::Component>& focusBefore)
{
    if (panel.isShowing() || ! card.isVisible())
        return;
    card.setVisible (false);
    // The safe pointer is null if that component was deleted meanwhile; one that is off screen or
    // refuses focus is also passed over.
    if (focusBefore != nullptr && focusBefore->isShowing() && focusBefore->getWantsKeyboardFocus())
        focusBefore->grabKeyboardFocus();
    focusBefore = nullptr;
}
} // namespace quillo::ui
