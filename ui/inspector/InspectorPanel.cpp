/*
 * Connects the inspector's state, its child controls and its painting. The rectangles for
 * painting, hit tests and child placement are computed anew from the panel's size and the model,
 * so they agree without being stored. User actions leave through optional std::function members,
 * and file changes come in through setFile and clearFile, which first save a pending comment under
 * the old record. A pitch range is read by a job in rangePool and returns to applyRangeReply,
 * where the model drops it if it is stale. The transform pills are painted by the panel, while
 * hidden PillToggle children hold their on/off state.
 */
#include "ui/inspector/InspectorPanel.h"

#include "app/text/CaseMapping.h"

#include "app/platform/DesktopOpen.h"
#include "ui/browse/FileTableCells.h"
#include "ui/fileops/Reveal.h"
#include "ui/inspector/ChainedFilePattern.h"
#include "ui/inspector/InspectorPainting.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolText.h"
#include "ui/notes/NotePatternCache.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
juce::Path autoplayIcon (juce::Rectangle<float> r)
{
    auto path = juce::Drawable::parseSVGPath (
        "M390-318v-324l252 162-252 162Zm97 278q-121 0-221-56.5T100-257v136H40v-239h238v60H144q57 95 147 147.5T487-100q121 0 "
        "218-70.5T840-356l59 13q-43 136-156.5 219.5T487-40ZM42-520q7-68 32-128.5T142-761l43 43q-35 45-56 95t-27 103H42Zm199-254-42"
        "-44q54-44 115-69t128-31v60q-52 5-101 25.5T241-774Zm478 0q-45-36-95-57.5T520-858v-60q68 6 128.5 31T761-818l-42 44Zm139 "
        "254q-5-51-28-103t-59-97l42-44q46 54 73 116.5T918-520h-60Z");
    // The path's y values are negative, counted upwards from its baseline, so it is moved down by
    // the full height as well: in a 16 px box at y 10, a y of -960 becomes -16 and lands on 10.
    path.applyTransform (juce::AffineTransform::scale (r.getWidth() / 960.0f, r.getHeight() / 960.0f)
                             .translated (r.getX(), r.getY() + r.getHeight()));
    return path;
}

// The drawer tool of each pill index: Key Shift, Chord Fit, Groove, Drum Map.
constexpr int pillTools[] = { 3, 4, 6, 5 };

// Text drawn on the pills, in the same order; the toggles' own names and the tooltips come from
// ToolText instead.
constexpr const char* pillLabels[] = { "KeyShift", "ChordFit", "Groove", "DrumMap" };

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, float size, bool bold,
                juce::uint32 colour, juce::Justification just, bool ellipsis)
{
    g.setFont (uiFont (size, bold ? juce::Font::bold : juce::Font::plain));
    g.setColour (juce::Colour (colour));
    g.drawText (text, r, just, ellipsis);
}
} // namespace

// Sets up every child hidden; layoutControls decides later which ones show and where. The
// forwarding lambdas test their std::function when they run, not here, so an owner may assign its
// handlers after construction, and a handler left empty is skipped instead of throwing.
InspectorPanel::InspectorPanel (WindowWorkers& workers, WindowWorkers::Flag lifetime) : rangePool (workers, 1), windowLifetime (std::move (lifetime))
{
    thumbnail.setGutterWidth (60);
    thumbnail.getModel().setLooks ({ .showKeyboard = true, .companionDisplay = true });
    thumbnail.repaint();
    thumbnail.callbacks().onClick = [this] (double fraction)
    {
        if (onSeek)
            onSeek (fraction);
    };
    thumbnail.callbacks().onLoopChanged = [this] (double start, double end)
    {
        if (onLoopChanged)
            onLoopChanged (start, end);
    };
    thumbnail.callbacks().onDoubleClick = [this]
    {
        // A double click means something only while a loop is active; otherwise it is ignored.
        if (thumbnail.getModel().isLoopActive() && onLoopReset)
            onLoopReset();
    };
    // Without a snap function the position passes through unchanged.
    thumbnail.callbacks().snapFraction = [this] (double fraction) { return snapPosition ? snapPosition (fraction) : fraction; };

    midiLearnButton.setTooltip (juce::translate ("Open the MIDI controller / Learn panel"));
    midiLearnButton.onClick = [this]
    {
        // The button's bounds are given in screen coordinates, so the receiver can place its
        // window next to the button.
        if (onOpenMidiLearn)
            onOpenMidiLearn (localAreaToGlobal (midiLearnButton.getBounds()));
    };
    addChildComponent (midiLearnButton);

    autoPlayToggle.setTooltip (juce::translate ("Automatically plays new selected file by mouse or arrow keys up/down"));
    autoPlayToggle.iconPath = autoplayIcon;
    autoPlayToggle.onChange = [this] (bool on)
    {
        if (onAutoplayChanged)
            onAutoplayChanged (on);
    };
    addChildComponent (autoPlayToggle);

    // Added Drum Map first, Key Shift last.
    std::function<void (bool)> InspectorPanel::*callbacks[] = { &InspectorPanel::onKeyShiftToggled, &InspectorPanel::onChordFitToggled,
                                                                &InspectorPanel::onGrooveToggled, &InspectorPanel::onDrumMapToggled };
    // The callbacks array follows the order of transformToggle, so index k picks a toggle and its
    // handler together. Changing one order without the other would connect a pill to the wrong
    // tool.
    for (int k = 3; k >= 0; --k)
    {
        // transformToggle returns a const reference because paint uses it too. The toggles are
        // members of this object, which is not const here, so they may be changed through the
        // cast.
        auto& toggle = const_cast<PillToggle&> (transformToggle (k));
        toggle.setLabel (ToolText::name (pillTools[k]));
        toggle.setTooltip (ToolText::description (pillTools[k]));
        // Keeps the pointer to the member, not a copy of the function, so the handler is looked up
        // at each click.
        toggle.onChange = [this, callback = callbacks[k]] (bool on)
        {
            if (this->*callback)
                (this->*callback) (on);
        };
        addChildComponent (toggle);
    }

    speedChip.setTooltip (juce::translate ("Click to cycle audition speed. Right-click to choose a speed."));
    speedChip.setButtonText (InspectorLayout::speedChipLabels()[(size_t) state.getSpeedIndex()]);
    speedChip.setSelected (true);
    speedChip.onClick = [this]
    {
        // The cycle wraps: from index 2 it goes to 3, 4 and then 0. applySpeed must come after it,
        // as it reads the new index.
        state.cycleSpeed();
        applySpeed();
    };
    speedChip.onRightClick = [this] { showSpeedMenu(); };
    addChildComponent (speedChip);

    bpmField.setJustificationType (juce::Justification::centred);
    bpmField.setFont (uiFont (11.0f));
    bpmField.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    bpmField.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    bpmField.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff141414));
    bpmField.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffe8e8e8));
    bpmField.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xffff8c00));
    // Editing starts on a single or a double click, and losing the focus keeps the typed text
    // instead of discarding it.
    bpmField.setEditable (true, true, false);
    bpmField.onEditorShow = [this]
    {
        // The label makes a new editor for each edit, so the limit of four digits has to be set
        // each time one appears.
        if (auto* editor = bpmField.getCurrentTextEditor())
            editor->setInputRestrictions (4, "0123456789");
        repaint();
    };
    bpmField.onEditorHide = [this] { repaint(); };
    bpmField.onTextChange = [this]
    {
        // An emptied field reads as 0, so clearing it reaches the handler as 0.0.
        if (onBpmEdited)
            onBpmEdited ((double) bpmField.getText().trim().getIntValue());
    };
    addChildComponent (bpmField);

    notesEditor.setName ("Inspector notes");
    notesEditor.setTitle (TRANS ("Inspector notes"));
    notesEditor.setInputRestrictions (maxCommentLength);
    notesEditor.setMultiLine (true, true);
    notesEditor.setReturnKeyStartsNewLine (true);
    notesEditor.setScrollbarsShown (true);
    notesEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff141414));
    notesEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe8e8e8));
    notesEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a3a));
    notesEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffff8c00));
    notesEditor.setFont (uiFont (11.0f));
    notesEditor.setTextToShowWhenEmpty (juce::translate ("Add a note..."), juce::Colour (0xff8a8a8a));
    notesEditor.onFocusLost = [this]
    {
        // hideDetailedChildren sets the flag while it hides the editor, since the loss of focus
        // this causes is not the user leaving the field.
        if (! suppressNotesSave)
            saveNotes();
    };
    addChildComponent (notesEditor);
    addChildComponent (thumbnail);
    // A click on the panel's own surface leaves the keyboard focus where it was; child editors can
    // still take it.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

InspectorPanel::~InspectorPanel()
{
    // Set before the pool is stopped. Jobs and their posted replies carry a raw pointer to this
    // panel, and this flag is what tells them that it is going away.
    destroyedFlag->store (true);
    rangePool.stop (-1);
}

void InspectorPanel::resized()
{
    // Comes before layoutControls, which would otherwise have its Autoplay placement undone when
    // no file is shown, and which leaves the notes editor alone while collapsed.
    if (state.isCollapsed())
        hideDetailedChildren();
    // Collapsed, this still puts Autoplay into the summary.
    layoutControls();
    // The rectangles have moved under a pointer that may not have, so the hover is worked out
    // again. A point far outside hits nothing and clears it.
    if (isMouseOver (true))
        updateHover (getMouseXYRelative());
    else
        updateHover ({ -10000, -10000 });
}

void InspectorPanel::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

void InspectorPanel::mouseDrag (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

void InspectorPanel::mouseExit (const juce::MouseEvent&)
{
    // Read before resetHover wipes the values; a repaint is needed only if something was
    // highlighted.
    const bool any = hoveredPill >= 0 || hoveredStar >= 0 || revealRowHover || collapsedPlayHover;
    resetHover();
    if (any)
        repaint();
}

void InspectorPanel::mouseDown (const juce::MouseEvent& e)
{
    // The press changes only the look of the disc. The audition is toggled in mouseUp, by where
    // the button is released.
    if (state.isCollapsed() && state.hasFile() && InspectorLayout::contains (computeCollapsedSummaryRects().playDisc, e.getPosition()))
    {
        collapsedPlayPressed = true;
        repaint();
    }
}

void InspectorPanel::mouseUp (const juce::MouseEvent& e)
{
    // Done before the test for a file, so the disc does not stay pressed when the file was cleared
    // between press and release.
    if (collapsedPlayPressed)
    {
        collapsedPlayPressed = false;
        repaint();
    }
    if (! state.hasFile())
        return;
    const auto p = e.getPosition();
    auto rate = [this, &p] (juce::Rectangle<int> stars)
    {
        const int newRating = InspectorLayout::ratingForStarClick (stars, p.x, state.getRating());
        // A negative result means that the click sets no rating.
        if (newRating < 0)
            return;
        // Remembers the star just clicked until updateHover sees the pointer on another star or on
        // none.
        clickedStar = InspectorLayout::starIndexAt (stars, p);
        repaint();
        // The new rating is only reported here; the stored one changes when setRating or setFile
        // is called.
        if (onRatingChanged)
            onRatingChanged (state.getRecord().id, newRating);
    };
    if (state.isCollapsed())
    {
        const auto summary = computeCollapsedSummaryRects();
        if (InspectorLayout::contains (summary.playDisc, p))
        {
            // The first matching area takes the click: the disc, then the pills, then the stars.
            if (onPlayToggle)
                onPlayToggle();
        }
        else if (const int k = InspectorLayout::pillIndexAt (summary.pills, p); k >= 0)
            handleTransformToggleClick (k, true);
        else if (InspectorLayout::contains (summary.stars, p))
            rate (summary.stars);
        return;
    }
    const auto layout = computeExpandedLayout();
    if (InspectorLayout::contains (layout.folderRow, p) && state.getRecord().filePath.isNotEmpty())
        revealInFinder (juce::File (state.getRecord().filePath));
    else if (const int k = InspectorLayout::pillIndexAt (layout.pills, p); k >= 0)
        handleTransformToggleClick (k, false);
    else if (InspectorLayout::contains (layout.stars, p))
        rate (layout.stars);
}

void InspectorPanel::handleTransformToggleClick (int index, bool animate)
{
    auto& toggle = const_cast<PillToggle&> (transformToggle (index));
    const bool on = ! toggle.getToggleState();
    // The toggle changes before the handler runs, so a handler that leads to recomputeRange finds
    // the new state in anyTransformToggleOn.
    toggle.setOn (on, animate);
    const std::function<void (bool)>* callbacks[] = { &onKeyShiftToggled, &onChordFitToggled, &onGrooveToggled, &onDrumMapToggled };
    // Binds the handler and tests it for emptiness in one step. The array has the order of
    // transformToggle.
    if (const auto& callback = *callbacks[juce::jlimit (0, 3, index)])
        callback (on);
    repaint();
}

juce::String InspectorPanel::transformPillTooltip (int index) const
{
    const int tool = pillTools[juce::jlimit (0, 3, index)];
    juce::String text = ToolText::name (tool);
    // With a badge present, the first pill's name gives way to a line with the key, and the
    // description still follows it. The other pills keep their plain names.
    if (index == 0 && state.keyShiftBadgeShown())
        text = juce::translate ("Key Shift: %KEY%").replace ("%KEY%", state.getKeyShiftBadge());
    const auto description = ToolText::description (tool);
    if (description.isNotEmpty())
        text << "\n" << description;
    return text;
}

juce::String InspectorPanel::getTooltip()
{
    // The title, folder row and pills are painted, not components of their own, so the panel has
    // to find the tooltip by position.
    return tooltipAt (getMouseXYRelative());
}

juce::String InspectorPanel::tooltipAt (juce::Point<int> p) const
{
    if (! state.hasFile())
        return {};
    const auto& record = state.getRecord();
    const juce::File file (record.filePath);
    if (state.isCollapsed())
    {
        const auto summary = computeCollapsedSummaryRects();
        if (const int k = InspectorLayout::pillIndexAt (summary.pills, p); k >= 0)
            return transformPillTooltip (k);
        // The title may be drawn with an ellipsis; the tooltip gives the whole name.
        if (InspectorLayout::contains (summary.title, p))
            return file.getFileNameWithoutExtension();
        return {};
    }
    const auto layout = computeExpandedLayout();
    if (InspectorLayout::contains (layout.title, p))
        return file.getFileNameWithoutExtension();
    if (InspectorLayout::contains (layout.folderRow, p) && record.filePath.isNotEmpty())
        return file.getParentDirectory().getFullPathName() + "\n" + quillo::platform::inFileManagerText (TRANS ("Show in {fileManager}"));
    if (const int k = InspectorLayout::pillIndexAt (layout.pills, p); k >= 0)
        return transformPillTooltip (k);
    return {};
}

const PillToggle& InspectorPanel::transformToggle (int index) const
{
    // This order defines the pill index for the whole class. An index outside 0 to 3 is clamped,
    // so -1 gives the Key Shift toggle; callers therefore test for -1 first.
    const PillToggle* toggles[] = { &keyShiftToggle, &chordFitToggle, &grooveToggle, &drumMapToggle };
    return *toggles[juce::jlimit (0, 3, index)];
}

void InspectorPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
    const int w = getWidth(), h = getHeight();
    const auto& record = state.getRecord();
    const bool hasFile = state.hasFile();
    const auto title = state.fileTitle();
    // Used by both views. The on state comes from the hidden toggles and the highlight from
    // hoveredPill; a pill with an empty rectangle has no room and is skipped.
    auto paintPills = [&] (const std::array<juce::Rectangle<int>, 4>& pills, bool icons)
    {
        for (int k = 0; k < 4; ++k)
        {
            const auto r = pills[(size_t) k];
            if (r.isEmpty())
                continue;
            const bool on = transformToggle (k).getToggleState();
            if (icons)
                InspectorPainting::paintTransformIconPill (g, r, k, on, hoveredPill == k);
            else
                paintQuilloPill (g, r, pillLabels[k], on, hoveredPill == k, false, true);
        }
    };

    if (state.isCollapsed())
    {
        if (! hasFile)
        {
            // Keeps a 20 px slot and a 4 px gap free before the text. At a width of 200, inner is
            // 188 and the text starts at x 30 with 164 px; in a very narrow panel slot and gap
            // shrink to what is there, so no width turns negative.
            const int inner = juce::jmax (w - 12, 0), slot = juce::jmin (20, inner), gap = juce::jmin (4, inner - slot);
            drawLabel (g, juce::translate ("No file selected"), { 6 + slot + gap, 4, inner - slot - gap, juce::jmax (h - 8, 0) },
                       11.0f, false, 0xff8a8a8a, juce::Justification::centredLeft, true);
            return;
        }
        const auto summary = computeCollapsedSummaryRects();
        // Runs from 0 to 1 every 1100 ms: a counter of 2750 gives 2.5, of which 0.5 remains.
        const float phase = (float) std::fmod (juce::Time::getMillisecondCounter() / 1100.0, 1.0);
        ThumbnailGutter::paintHeroDisc (g, summary.playDisc, state.isAuditionPlaying(), true, collapsedPlayHover, collapsedPlayPressed,
                                        state.isAuditionPlaying(), state.isWaitingForLaunch(), phase);
        drawLabel (g, title, summary.title, 11.0f, true, 0xffff8c00, juce::Justification::centredLeft, true);
        if (! summary.metaText.isEmpty())
            drawLabel (g, buildCollapsedMetaString(), summary.metaText, 11.0f, false, 0xffe8e8e8,
                       juce::Justification::centredLeft, false);
        paintPills (summary.pills, false);
        FileTableCells::paintRatingStars (g, summary.stars, state.getRating(), juce::Colour (0xff5a5a5a), 0.30f, starHoverShown());
        return;
    }

    if (! hasFile)
    {
        drawLabel (g, juce::translate ("No file selected"), { 8, 8, juce::jmax (w - 16, 0), juce::jmax (h - 16, 0) }, 13.0f,
                   false, 0xff8a8a8a, juce::Justification::centred, true);
        return;
    }

    const auto layout = computeExpandedLayout();
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (layout.bottomBar);
    if (layout.bottomBar.getWidth() > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        // A lighter line of 1 px along the top edge of the bar just filled.
        g.fillRect (layout.bottomBar.withHeight (1));
    }
    drawLabel (g, TRANS ("INSPECTOR"), layout.headerLabel, 11.0f, false, 0xff8a8a8a, juce::Justification::centredLeft, false);
    drawLabel (g, title, layout.title, 16.0f, true, 0xffff8c00, juce::Justification::centredLeft, true);
    if (! layout.folderRow.isEmpty() && record.filePath.isNotEmpty())
        InspectorPainting::paintBreadcrumb (g, layout.folderRow, record.filePath, revealRowHover);
    InspectorPainting::paintMetaLine (g, layout.metaRow, InspectorPainting::buildMetaChips (record, state.getRangeText()), layout.fit.metaAsList);
    FileTableCells::paintRatingStars (g, layout.stars, state.getRating(), juce::Colour (0xff5a5a5a), 0.42f, starHoverShown());
    drawLabel (g, quillo::text::toUpperCase (juce::translate ("Comments")), layout.commentsLabel, 8.0f, false, 0xff8a8a8a,
               juce::Justification::centredLeft, false);
    if (layout.fit.labelsShown)
    {
        drawLabel (g, TRANS ("TRANSFORM"), layout.transformLabel, 8.0f, false, 0xa68a8a8a, juce::Justification::centredLeft, false);
        drawLabel (g, quillo::text::toUpperCase (juce::translate ("Play")), layout.playLabel, 8.0f, false, 0xa68a8a8a,
                   juce::Justification::centredLeft, false);
    }
    paintPills (layout.pills, layout.fit.iconPills);
    // Painted after the pills because it overlaps the top of the first one.
    if (state.keyShiftBadgeShown() && ! layout.pills[0].isEmpty())
        InspectorPainting::paintKeyShiftBadge (g, state.getKeyShiftBadge(), layout.pills[0], layout.bottomBar.getX());

    const auto box = layout.tempoBox;
    if (! box.isEmpty())
    {
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (box.toFloat(), 3.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawRoundedRectangle (box.toFloat(), 3.0f, 1.0f);
        // The number is painted only while the field is hidden; a visible field shows the tempo
        // itself, and both would lie on top of each other.
        if (! bpmField.isVisible())
            drawLabel (g, juce::String ((juce::int64) std::nearbyint (state.getEffectiveBpm())) + " BPM", box, 11.0f, false, 0xffe8e8e8,
                       juce::Justification::centred, false);
        // Sits in the strip that layoutControls leaves free at the right of the narrowed field,
        // and disappears while a tempo is being typed.
        if (fileTagShown() && ! bpmField.isBeingEdited())
            drawLabel (g, quillo::text::toUpperCase (juce::translate ("File")), { box.getX() + 5, box.getY(), juce::jmax (box.getWidth() - 10, 0), box.getHeight() },
                       8.0f, false, 0xa68a8a8a, juce::Justification::centredRight, false);
    }
}

InspectorLayout::Expanded InspectorPanel::computeExpandedLayout() const
{
    // Takes the same inputs as the collapsed layout and the title row, so a new input has to be
    // added in all three.
    return InspectorLayout::computeExpanded ({ getWidth(), getHeight(), state.isBpmFieldShown(), autoPlayToggle.label });
}

InspectorLayout::Collapsed InspectorPanel::computeCollapsedSummaryRects() const
{
    return InspectorLayout::computeCollapsed ({ getWidth(), getHeight(), state.isBpmFieldShown(), autoPlayToggle.label }, state.isCollapsed(),
                                              state.collapsedMetaText(), state.fileTitle());
}

InspectorLayout::TitleRow InspectorPanel::splitTitleRow (juce::Rectangle<int> row) const
{
    return InspectorLayout::splitTitleRow ({ getWidth(), getHeight(), state.isBpmFieldShown(), autoPlayToggle.label }, row);
}

// Gives each child its bounds and visibility from the current size and state. It may be called
// repeatedly, and has to be called after a change of file, collapse, speed or custom tempo, since
// all of these decide what shows.
void InspectorPanel::layoutControls()
{
    auto place = [] (juce::Component& child, juce::Rectangle<int> r)
    {
        // A child without room is hidden as well as emptied, so visibility always follows the
        // rectangle.
        const bool shown = r.getWidth() > 0 && r.getHeight() > 0;
        child.setBounds (shown ? r : juce::Rectangle<int>());
        child.setVisible (shown);
    };
    // The transform pills are painted; their toggles only hold state.
    for (auto* toggle : { &drumMapToggle, &grooveToggle, &chordFitToggle, &keyShiftToggle })
        place (*toggle, {});

    const auto layout = computeExpandedLayout();
    const bool hasFile = state.hasFile(), collapsed = state.isCollapsed();
    // The thumbnail needs a file, the expanded view, a layout that is not narrow and a rectangle
    // with some area.
    const bool showThumbnail = hasFile && ! collapsed && ! layout.fit.narrow && ! layout.thumbnail.isEmpty();
    thumbnail.setVisible (showThumbnail);
    thumbnail.setBounds (showThumbnail ? layout.thumbnail : juce::Rectangle<int>());

    if (collapsed || ! hasFile)
    {
        place (speedChip, {});
        place (midiLearnButton, {});
        // Autoplay is the one child control that stays in the collapsed view, and only with a
        // file.
        if (collapsed && hasFile)
        {
            const auto summary = computeCollapsedSummaryRects();
            place (autoPlayToggle, summary.autoPlayPill);
            showAutoPlayCompact (summary.autoPlayCompact);
        }
        else
        {
            place (autoPlayToggle, {});
        }
        place (bpmField, {});
        // While collapsed, hideDetailedChildren has hidden the editor with saving suppressed; in
        // the expanded view without a file it is hidden here.
        if (! collapsed)
            place (notesEditor, {});
        return;
    }

    place (autoPlayToggle, layout.autoPlayPill);
    showAutoPlayCompact (layout.fit.autoPlayCompact);
    place (midiLearnButton, layout.midiLearnButton);
    speedChip.setButtonText (InspectorLayout::speedChipLabels()[(size_t) state.getSpeedIndex()]);
    if (! speedChip.selected)
        speedChip.setSelected (true);
    // A typed tempo is in force: the speed has no say.
    speedChip.setEnabled (! state.isCustomTempoActive());
    place (speedChip, layout.speedChip);
    auto tempoBox = state.isBpmFieldShown() ? layout.tempoBox : juce::Rectangle<int>();
    // Makes room for the tag that paint draws at the right end of the box. The jmax covers a box
    // narrower than the tag, which then hides the field.
    if (fileTagShown() && ! tempoBox.isEmpty())
        tempoBox.setWidth (juce::jmax (0, tempoBox.getWidth() - InspectorLayout::bpmFileTagWidth()));
    place (bpmField, tempoBox);
    // Text being typed must not be overwritten. dontSendNotification keeps this update from
    // reaching onBpmEdited as if the user had entered it.
    if (bpmField.isVisible() && ! bpmField.isBeingEdited())
        bpmField.setText (juce::String ((juce::int64) std::nearbyint (state.getEffectiveBpm())), juce::dontSendNotification);
    if (layout.notes.getWidth() > 0 && layout.notes.getHeight() > 0)
    {
        place (notesEditor, layout.notes);
    }
    else
    {
        // The layout has no room for the editor, so a pending edit is saved before it disappears.
        if (notesEditor.isVisible())
            saveNotes();
        const auto previous = suppressNotesSave;
        // Saving is allowed while hiding here, unlike in hideDetailedChildren. If the loss of
        // focus calls saveNotes a second time, the text already equals the saved one and nothing
        // is reported twice.
        suppressNotesSave = false;
        place (notesEditor, {});
        suppressNotesSave = previous;
    }
}

void InspectorPanel::showAutoPlayCompact (bool compact)
{
    // Avoids a repaint when the form stays the same, as layoutControls calls this often.
    if (autoPlayToggle.iconOnly == compact)
        return;
    autoPlayToggle.iconOnly = compact;
    autoPlayToggle.repaint();
}

void InspectorPanel::showSpeedMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Item ids start at 1 because a menu answers 0 when it is dismissed; the handler takes the 1
    // off again.
    for (int i = 0; i < 5; ++i)
        menu.addItem (i + 1, InspectorLayout::speedChipLabels()[(size_t) i], true, i == state.getSpeedIndex());
    // The menu is asynchronous, so the panel may be gone by the time it answers. The SafePointer
    // then reads as null.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&speedChip),
                        [safe = juce::Component::SafePointer<InspectorPanel> (this)] (int result)
                        {
                            if (safe == nullptr || result <= 0)
                                return;
                            safe->state.setSpeedIndex (result - 1);
                            safe->applySpeed();
                        });
}

// Shows and reports the speed already stored in the model, so the index has to be set first. Both
// the click and the menu end here.
void InspectorPanel::applySpeed()
{
    const auto& label = InspectorLayout::speedChipLabels()[(size_t) state.getSpeedIndex()];
    if (speedChip.getButtonText() != label)
    {
        speedChip.setButtonText (label);
        speedChip.repaint();
    }
    if (! speedChip.selected)
        speedChip.setSelected (true);
    if (onSpeedChanged)
        onSpeedChanged (state.speedFactor());
    layoutControls();
    repaint();
}

void InspectorPanel::setEffectiveBpm (double bpm)
{
    // The model ignores changes below half a beat per minute, so frequent tempo updates do not
    // each cause a repaint.
    if (! state.setEffectiveBpm (bpm))
        return;
    if (bpmField.isVisible() && ! bpmField.isBeingEdited())
        bpmField.setText (juce::String ((juce::int64) std::nearbyint (state.getEffectiveBpm())), juce::dontSendNotification);
    repaint();
}

void InspectorPanel::setCustomActive (bool custom)
{
    // The first call passes even for false, which gives the field its grey; until then it has the
    // light colour from the constructor.
    if (! state.setCustomTempo (custom))
        return;
    bpmField.setColour (juce::Label::textColourId, juce::Colour (custom ? 0xffff8c00 : 0xff8a8a8a));
    applyBpmClearHint();
    // Both the width of the tempo field, through the file tag, and whether the speed chip is
    // enabled depend on this state.
    layoutControls();
    repaint();
}

void InspectorPanel::applyBpmClearHint()
{
    // The model returns the untranslated text, so it is translated here. The hint also depends on
    // the record's tempo, which is why setFile calls this after storing the record.
    bpmField.setTooltip (juce::translate (state.bpmHint()));
}

// Clears the highlights without repainting; that is left to the callers.
void InspectorPanel::resetHover()
{
    revealRowHover = false;
    collapsedPlayHover = false;
    hoveredPill = -1;
    hoveredStar = -1;
    clickedStar = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void InspectorPanel::updateHover (juce::Point<int> position)
{
    // Starts from "nothing hit", so without a file every highlight is cleared.
    int pill = -1, star = -1;
    bool reveal = false, disc = false;
    if (state.hasFile() && ! state.isCollapsed())
    {
        const auto layout = computeExpandedLayout();
        reveal = InspectorLayout::contains (layout.folderRow, position) && state.getRecord().filePath.isNotEmpty();
        star = InspectorLayout::starIndexAt (layout.stars, position);
        pill = InspectorLayout::pillIndexAt (layout.pills, position);
    }
    else if (state.hasFile())
    {
        const auto summary = computeCollapsedSummaryRects();
        disc = InspectorLayout::contains (summary.playDisc, position);
        star = InspectorLayout::starIndexAt (summary.stars, position);
        pill = InspectorLayout::pillIndexAt (summary.pills, position);
    }
    // Once the pointer is no longer on the clicked star, the mark is dropped, even if the return
    // below skips the repaint.
    if (star != clickedStar)
        clickedStar = -1;
    // Mouse moves arrive constantly; only a change of target is worth a new cursor and a repaint.
    if (pill == hoveredPill && star == hoveredStar && reveal == revealRowHover && disc == collapsedPlayHover)
        return;
    hoveredPill = pill;
    hoveredStar = star;
    revealRowHover = reveal;
    collapsedPlayHover = disc;
    const bool pointing = reveal || disc || pill >= 0 || star >= 0;
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

// Builds the three buttons afresh from the current state, always in the order play, expand, drag.
// It has to run again whenever the file or the playing state changes, as the buttons keep the
// labels and enabled flags they were given.
void InspectorPanel::updateGutterButtons()
{
    std::vector<ThumbnailGutter::ButtonConfig> buttons (3);
    auto& play = buttons[0];
    const bool playing = state.isAuditionPlaying(), hasFile = state.hasFile();
    play.id = playing ? "stop" : "play";
    play.label = playing ? "Stop" : "Play";
    play.tooltip = juce::translate ("Play / stop audition");
    play.hero = true;
    play.enabled = hasFile;
    play.onClick = [this]
    {
        if (onPlayToggle)
            onPlayToggle();
    };

    auto& expand = buttons[1];
    expand.id = "expand";
    expand.label = "Open detailed piano roll";
    expand.tooltip = juce::translate ("View detailed piano roll");
    expand.enabled = hasFile;
    expand.onClick = [this] { openDetail(); };

    auto& drag = buttons[2];
    drag.id = "drag";
    drag.label = "Drag MIDI file to DAW or desktop";
    drag.tooltip = juce::translate ("Drag to DAW");
    const auto& path = state.getRecord().filePath;
    // Looks at the disk at this moment only; a file deleted later leaves the button enabled until
    // the next call.
    drag.enabled = hasFile && path.isNotEmpty() && juce::File (path).existsAsFile();
    drag.onDrag = [this]
    {
        if (onDragFile)
            onDragFile();
    };

    thumbnail.setGutterButtons (std::move (buttons));
    // Playing without a file is shown as stopped.
    thumbnail.getGutter().setPlaying (playing && hasFile);
}

void InspectorPanel::showAuditionPlaying (bool playing)
{
    // Only stores the flag. The gutter follows at the next updateGutterButtons and the collapsed
    // disc at the next paint.
    state.setAuditionPlaying (playing);
}

void InspectorPanel::showWaitingForLaunch (bool waiting)
{
    state.setWaitingForLaunch (waiting);
}

void InspectorPanel::setRating (int stars)
{
    // Clamped to 0 to 5, so a stray value such as 7 shows as five stars.
    state.setRating (juce::jlimit (0, 5, stars));
    repaint();
}

void InspectorPanel::openDetail()
{
    const auto& record = state.getRecord();
    if (! onOpenDetail || ! state.hasFile() || record.filePath.isEmpty())
        return;
    std::optional<NotePattern> pattern;
    // What the thumbnail shows comes first, since it may be the transformed pattern; the cache
    // holds the raw one and serves only when the thumbnail has none. With neither at hand nothing
    // opens.
    if (thumbnail.getModel().hasPattern())
        pattern = thumbnail.getModel().getPattern();
    else if (const auto* ready = patternCache != nullptr ? patternCache->getReady (record.id) : nullptr)
        pattern = *ready;
    if (! pattern.has_value())
        return;
    const juce::File file (record.filePath);
    onOpenDetail (*pattern, file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {});
}

// Replaces the shown file. The order matters: the old comment is saved first, then the model
// changes, then the children follow the model, and the range is asked for last.
void InspectorPanel::setFile (const FileRecord& newRecord, int newRating, juce::int64 newFileStamp)
{
    // Must come before state.setFile, because the comment is reported under the id of the record
    // held at that time.
    saveNotes();
    resetHover();
    state.setFile (newRecord, newRating, newFileStamp);
    const auto& record = state.getRecord();

    thumbnail.getModel().setFile (juce::File (record.filePath));
    thumbnail.getModel().setDisplayName ({});
    std::optional<NotePattern> cached;
    if (state.hasFile() && patternCache != nullptr)
    {
        // Asks for the pattern and takes it at once if it is ready. Otherwise the thumbnail is
        // emptied below, so the previous file's notes do not stay on show.
        patternCache->request (record.id, record.filePath, state.getFileStamp());
        if (const auto* ready = patternCache->getReady (record.id))
            cached = *ready;
    }
    thumbnail.setPattern (cached);

    setNotesText (record.description);
    applyBpmClearHint();
    updateGutterButtons();
    if (state.isCollapsed())
        hideDetailedChildren();
    layoutControls();
    repaint();

    // Choosing the same file again yields the same key. Without this, recomputeRange would return
    // early, and the thumbnail, just reset to the cached raw notes, would not get its transformed
    // picture back.
    state.forgetRangeRequest();
    recomputeRange();

    // resetHover cleared the highlights above, but the pointer may still rest on a star or pill.
    if (isMouseOver (true))
        updateHover (getMouseXYRelative());
    else
        updateHover ({ -10000, -10000 });
}

void InspectorPanel::clearFile()
{
    // As in setFile, the comment has to be saved while the old record is still there.
    saveNotes();
    resetHover();
    state.clearFile();
    thumbnail.setVisible (false);
    thumbnail.getModel().setDisplayName ({});
    thumbnail.getModel().setFile (juce::File());
    thumbnail.getModel().setFileMissing (false);
    thumbnail.setPattern (std::nullopt);
    thumbnail.getModel().setPlaybackAxisBeats (0.0);
    thumbnail.setLoopRegion (0.0, 1.0, false); // left alone while a loop drag is under way
    setNotesText ({});
    updateGutterButtons();
    if (state.isCollapsed())
    {
        hideDetailedChildren();
        layoutControls();
    }
    layoutControls();
    repaint();
    // A read still running for the old file carries the earlier generation and is refused when it
    // arrives. recomputeRange then finds no file and sets the range to "-".
    state.dropRangeReplies();
    recomputeRange();
}

void InspectorPanel::setNotesText (const juce::String& text)
{
    const auto current = notesEditor.getText();
    if (current.isNotEmpty() && current != state.getSavedNotes())
        saveNotes();
    // The editor gets the text that the model has just stored as saved, so later comparisons start
    // from what is on show. No change message is sent, as this is not an edit by the user.
    notesEditor.setText (state.showNotes (text), juce::dontSendNotification);
}

void InspectorPanel::saveNotes()
{
    // Calling this without a pending edit does nothing, so every path that might lose text can
    // call it. The model has already stored the cut text when the handler is called.
    if (! state.takeNotesEdit (notesEditor.getText()))
        return;
    if (onNotesChanged)
        onNotesChanged (state.getRecord().id, state.getSavedNotes());
}

void InspectorPanel::setCollapsed (bool shouldCollapse)
{
    // A call that changes nothing ends here, without a new layout.
    if (! state.setCollapsed (shouldCollapse))
        return;
    // The two views have their pills and stars in different places, so the old highlights mean
    // nothing in the new one; resized works out the hover again.
    collapsedPlayHover = false;
    hoveredPill = -1;
    hoveredStar = -1;
    clickedStar = -1;
    if (shouldCollapse)
    {
        revealRowHover = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        hideDetailedChildren();
    }
    else
    {
        thumbnail.setVisible (state.hasFile());
    }
    // Called directly because the layout depends on the collapsed state even when the panel's size
    // stays the same.
    resized();
    repaint();
}

void InspectorPanel::hideDetailedChildren()
{
    thumbnail.setVisible (false);
    thumbnail.setBounds ({});
    {
        // Hiding takes the editor's focus away; that must not count as a finished edit.
        const auto previous = suppressNotesSave;
        // The typed text stays in the editor, and a later saveNotes, for instance from setFile,
        // still finds it.
        suppressNotesSave = true;
        notesEditor.setVisible (false);
        notesEditor.setBounds ({});
        // Puts back the earlier value instead of false, so a caller that has already suppressed
        // saving keeps it so.
        suppressNotesSave = previous;
    }
    for (juce::Component* child : { (juce::Component*) &drumMapToggle, (juce::Component*) &grooveToggle,
                                    (juce::Component*) &chordFitToggle, (juce::Component*) &keyShiftToggle,
                                    (juce::Component*) &bpmField, (juce::Component*) &speedChip,
                                    (juce::Component*) &midiLearnButton })
    {
        child->setVisible (false);
        child->setBounds ({});
    }
    // In the collapsed summary with a file, Autoplay stays visible and layoutControls places it.
    if (! (state.isCollapsed() && state.hasFile()))
    {
        autoPlayToggle.setVisible (false);
        autoPlayToggle.setBounds ({});
    }
}

juce::String InspectorPanel::rangeKey() const
{
    // Without a provider the revision counts as 0, so the key still names the file and its stamp.
    return state.rangeKey (revisionProvider ? revisionProvider() : 0);
}

bool InspectorPanel::anyTransformToggleOn() const
{
    for (const auto* toggle : { &drumMapToggle, &chordFitToggle, &keyShiftToggle, &grooveToggle })
        if (toggle->getToggleState())
            return true;
    return false;
}

void InspectorPanel::recomputeRange()
{
    if (! state.hasFile())
    {
        if (state.clearRange())
            repaint();
        return;
    }
    // Without both providers there is nothing to tell which transformation applies, so no read is
    // started.
    if (! transformProvider || ! revisionProvider)
        return;
    const auto key = rangeKey();
    // The same file, stamp and revision have already been asked for, so repeated calls start only
    // one read.
    if (state.isRangeRequested (key))
        return;

    const auto chain = transformProvider();
    // Counts as transformed when the chain shifts the pitch or any of the four toggles is on. It
    // is decided here because the toggles belong to the message thread.
    const bool transformed = chain.semitones != 0 || anyTransformToggleOn();
    const int generation = state.requestRange (key);
    // The job gets copies of everything it needs and does not touch the panel on the worker
    // thread; the pointer is only passed on to the callback that delivers the reply.
    rangePool.addJob ([panel = this, lifetime = windowLifetime, flag = destroyedFlag, path = state.getRecord().filePath, chain, generation, key,
                       id = state.getRecord().id, transformed]
    {
        auto read = ChainedFilePattern::read (path, chain, transformed);
        RangeReply reply { generation, key, read.rangeText, id, transformed, std::move (read.pattern) };
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        // While the application is shutting down there is no message loop left to deliver the
        // reply, so it is dropped.
        if (manager == nullptr || manager->hasStopMessageBeenSent())
            return;
        WindowWorkers::postIfAlive ({ lifetime, flag }, [panel, reply = std::move (reply)]() mutable { panel->applyRangeReply (std::move (reply)); });
    });
}

void InspectorPanel::applyRangeReply (RangeReply reply)
{
    // A reply to an older request, or for another record, ends here before it can touch the
    // thumbnail.
    if (! state.rangeArrived (reply.generation, reply.key, reply.rangeText, reply.recordId))
        return;
    if (state.hasFile())
    {
        const NotePattern* raw = patternCache != nullptr ? patternCache->getReady (state.getRecord().id) : nullptr;
        // Transformed notes replace the picture; without them, or without any transformation, the
        // raw pattern from the cache is shown.
        if (reply.transformed && reply.pattern.has_value())
        {
            auto& pattern = *reply.pattern;
            // One channel in the raw picture: the transformed notes take it, so colours stay.
            if (raw != nullptr && ! raw->notes.empty())
            {
                const int channel = raw->notes.front().channel;
                // For example, raw notes all on channel 1 put every transformed note on channel 1.
                // If the raw file uses channels 1 and 10, the transformed notes keep their own.
                const bool oneChannel = std::all_of (raw->notes.begin(), raw->notes.end(),
                                                     [channel] (const NotePattern::Note& n) { return n.channel == channel; });
                if (oneChannel)
                    for (auto& note : pattern.notes)
                        note.channel = channel;
            }
            thumbnail.setPattern (pattern);
        }
        else
        {
            // If the cache has no pattern ready, the thumbnail is emptied.
            thumbnail.setPattern (raw != nullptr ? std::optional<NotePattern> (*raw) : std::nullopt);
        }
    }
    repaint();
}
} // namespace quillo::ui
