/*
 * Builds the groove tool's controls, connects them to a working copy of the settings, and lays out
 * and paints them. A control's callback changes the model, and commit then writes that copy into
 * the processor's configuration and tells the window. In the other direction pullFromProcessor
 * loads the model from the processor and refreshes the controls from it. Setting heights depend on
 * model state such as the humanize amount and the collapsed preview, so changes to those have to
 * run resized again. That method sizes the scrolled content, and layoutScrollContent then stacks
 * the sections inside it.
 */
#include "ui/groove/GroovePanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/paths/PathProvider.h"
#include "core/audition/AuditionEngine.h"
#include "ui/groove/GrooveDropZone.h"
#include "ui/groove/GrooveLaneList.h"
#include "ui/groove/GrooveLibraryList.h"
#include "ui/groove/GrooveViewports.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"

namespace
{
using quillo::ui::RotaryValueKnob;
using quillo::ui::textWidth;
using quillo::ui::uiFont;

const juce::Colour orange (0xffff8c00);

// One generator for the whole process, seeded from the system once.
juce::Random& rerollRandom()
{
    static juce::Random random = []
    {
        juce::Random r;
        r.setSeedRandomly();
        return r;
    }();
    return random;
}

// The range and the double-click style default come from the model, so the knob and the stored
// amount share their limits. The value set here is a starting point that showAmounts replaces once
// the processor's configuration has been pulled.
void setUpKnob (RotaryValueKnob& knob, const juce::String& label, juce::Colour colour, GroovePanelModel::Amount amount,
                const juce::String& tooltip)
{
    knob.label = label;
    knob.accent = colour;
    knob.minValue = 0;
    knob.maxValue = GroovePanelModel::maximumOf (amount);
    knob.defaultValue = GroovePanelModel::defaultOf (amount);
    knob.value = knob.defaultValue;
    knob.formatValue = [] (int v) { return juce::String (v) + "%"; };
    knob.setTooltip (tooltip);
}
} // namespace

// Callbacks are connected before any state is read. The pull near the end fills the model and the
// controls, then the library list is built, and the last resized lays out the list, because the
// resized inside the pull ran before the list had entries.
QuilloGroovePanel::QuilloGroovePanel (quillo::ui::ToolSettingsPort& t, quillo::ui::AuditionPort& a,
                                      quillo::ui::LibraryPort& l)
    : toolSettings (t),
      audition (a),
      library (l),
      grooveLibrary (PathProvider::forUser().getGroovesDirectory()),
      rerollButton (TRANS ("Re-roll"), quillo::ui::StyledButton::Secondary),
      resetButton (TRANS ("Reset"), quillo::ui::StyledButton::Quiet),
      presetsButton (TRANS ("Presets"), quillo::ui::StyledButton::Secondary),
      enableToggle (TRANS ("Enable Groove"), quillo::ui::PillToggle::LabelledSwitch),
      dropZone (std::make_unique<GrooveDropZone>()),
      libraryViewport (std::make_unique<GreedyViewport>()),
      libraryList (std::make_unique<GrooveLibraryList>()),
      laneList (std::make_unique<GrooveLaneList>())
{
    // Made before the controls are set up, since they are added to it as children.
    scrollContent = std::make_unique<ScrollContent> (*this);

    using Amount = GroovePanelModel::Amount;
    setUpKnob (swingKnob, TRANS ("Swing"), orange, Amount::swing, TRANS ("Swing amount on the off-beats"));
    setUpKnob (timingKnob, TRANS ("Timing"), orange, Amount::timing, TRANS ("Scale the groove timing offsets (100% = as recorded)"));
    setUpKnob (velocityKnob, TRANS ("Velocity"), juce::Colour (kBlue), Amount::velocity, TRANS ("Apply the groove velocity accents"));
    setUpKnob (humanizeKnob, TRANS ("Humanize"), orange, Amount::humanize, TRANS ("Add timing randomness (humanize)"));
    setUpKnob (quantizeKnob, TRANS ("Quantize"), juce::Colour (kBlue), Amount::quantize,
               TRANS ("Snap notes to the base grid before applying the groove"));
    // A value change commits at once, so the groove follows the knob during a drag. The activity
    // entry waits for the end of the drag, which gives one entry for a whole gesture instead of
    // one per step.
    for (const auto amount : GroovePanelModel::allAmounts)
    {
        auto& knob = getKnob (amount);
        knob.onValueChange = [this, amount] (int value)
        {
            model.setAmount (amount, value);
            commit();
        };
        knob.onDragEnd = [this] { dispatchGrooveAdjust ("knob"); };
    }
    // Timing and velocity are left out here because they become children of the drop zone further
    // down.
    for (auto* knob : { &swingKnob, &humanizeKnob, &quantizeKnob })
        scrollContent->addAndMakeVisible (*knob);

    previewHeader.title = TRANS ("Preview");
    previewHeader.onClick = [this] { togglePreviewCollapsed(); };
    previewThumbnail.getModel().setLooks ({ .showKeyboard = true, .showBars = true });
    // During a loop gesture the region is not written back into the thumbnail, which is still
    // handling that gesture. The window's callback runs in both cases and gets the values as they
    // came, without the clamp to 0..1 used for display.
    previewThumbnail.callbacks().onLoopChanged = [this] (double start, double end)
    {
        if (! previewThumbnail.getModel().isLoopGestureActive())
        {
            previewThumbnail.setLoopRegion (juce::jlimit (0.0, 1.0, start), juce::jlimit (0.0, 1.0, end), true);
            previewThumbnail.repaint();
        }
        if (onLoopChanged)
            onLoopChanged (start, end);
    };
    // Puts the loop back to the whole pattern, 0 to 1, with looping off. As with a loop change,
    // the thumbnail is left alone during a gesture while the window is told regardless.
    previewThumbnail.callbacks().onDoubleClick = [this]
    {
        if (! previewThumbnail.getModel().isLoopGestureActive())
        {
            previewThumbnail.setLoopRegion (0.0, 1.0, false);
            previewThumbnail.repaint();
        }
        if (onLoopReset)
            onLoopReset();
    };
    previewThumbnail.callbacks().snapFraction = [this] (double x) { return snapLoopFraction (x); };
    scrollContent->addAndMakeVisible (previewHeader);
    scrollContent->addAndMakeVisible (previewThumbnail);

    helpButton.setTooltip (TRANS ("Help"));
    helpButton.onClick = [this]
    {
        const auto help = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::Groove);
        helpCard.setContent (help.title, help.intro, help.items);
        helpCard.show();
        resized();
    };
    addAndMakeVisible (helpButton);
    rerollButton.setTooltip (TRANS ("Re-roll the humanize randomness (new seed)"));
    resetButton.setTooltip (TRANS ("Reset the groove controls to their defaults"));
    presetsButton.setTooltip (TRANS ("Save, load and manage groove presets"));
    enableToggle.setTooltip (TRANS ("Turn the groove on or off"));
    rerollButton.onClick = [this]
    {
        // The cast from signed to unsigned keeps all 64 bits, so negative draws are valid seeds
        // too.
        model.setSeed ((std::uint64_t) rerollRandom().nextInt64());
        commit();
        dispatchGrooveAdjust ("reroll");
    };
    // The model is reset first because showAmounts copies its values into the knobs. The strengths
    // the lane list remembers belong to the old settings, so they are dropped before the commit.
    resetButton.onClick = [this]
    {
        model.resetToDefaults();
        showAmounts();
        laneList->rememberedStrength.clear();
        laneList->rowCanvas.repaint();
        commit();
        dispatchGrooveAdjust ("reset");
    };
    presetsButton.onClick = [this]
    {
        if (onPresetsClicked)
            onPresetsClicked();
    };
    enableToggle.onChange = [this] (bool on)
    {
        if (onEnableToggled)
            onEnableToggled (on);
    };
    addAndMakeVisible (rerollButton);
    addAndMakeVisible (resetButton);
    addAndMakeVisible (enableToggle);
    scrollContent->addAndMakeVisible (presetsButton);

    scrollContent->addAndMakeVisible (*dropZone);
    dropZone->onDonorDropped = [this] (const juce::String& path, juce::int64 id) { importGroove (path, id, Dropped); };
    dropZone->onBrowse = [this] { browseForGrooveDonor(); };
    dropZone->onClear = [this] { clearDonor(); };
    dropZone->onCollapseToggled = [this]
    {
        resized();
        repaint();
    };
    // These two knobs are members of the panel but children of the drop zone, which also holds
    // plain pointers to them. They are declared before the drop zone and therefore destroyed after
    // it, so the pointers stay valid for its lifetime. Keep that member order.
    dropZone->addAndMakeVisible (timingKnob);
    dropZone->addAndMakeVisible (velocityKnob);
    dropZone->timingKnob = &timingKnob;
    dropZone->velocityKnob = &velocityKnob;

    // The false argument leaves ownership with the unique_ptr members; a viewport that deleted its
    // content would free it a second time.
    mainViewport.setViewedComponent (scrollContent.get(), false);
    libraryViewport->setViewedComponent (libraryList.get(), false);
    // Vertical scroll bars only: the content is fitted to the visible width during layout.
    for (juce::Viewport* viewport : { &mainViewport, (juce::Viewport*) libraryViewport.get(), (juce::Viewport*) laneList->viewport.get() })
        viewport->setScrollBarsShown (true, false);
    addAndMakeVisible (mainViewport);
    scrollContent->addAndMakeVisible (*libraryViewport);

    scrollContent->addAndMakeVisible (*laneList);
    laneList->getStrength = [this] (int note) { return model.laneStrength (note); };
    // Changes the working copy alone. The processor sees the new strength when the lane list calls
    // onCommit.
    laneList->setStrength = [this] (int note, int value) { model.setLaneStrength (note, value); };
    laneList->onCommit = [this] { commit(); };
    laneList->onLanePressed = [this] (int note) { highlightLaneInPreview (note); };
    laneList->onCollapsedChanged = [this] (bool)
    {
        applyLanePalette();
        resized();
        repaint();
    };
    libraryList->onLoad = [this] (const GrooveEntry& entry) { loadPresetFromList (entry); };
    libraryList->onRename = [this] (const GrooveEntry& entry) { promptRename (entry); };
    libraryList->onDelete = [this] (const GrooveEntry& entry) { promptDelete (entry); };

    // Added last, so that it lies in front of the other children, and hidden until the help button
    // shows it.
    addChildComponent (helpCard);

    updateGutter();
    pullFromProcessor();
    grooveLibrary.reloadUserGrooves();
    rebuildLibraryList();
    resized();
}

// The flag is shared, so a callback holding a copy can still read it after the panel is gone; it
// starts as false and turns true here. The viewports let go of their content before the members
// are destroyed, since libraryList is declared after libraryViewport and is freed first.
QuilloGroovePanel::~QuilloGroovePanel()
{
    *aliveFlag = true;
    mainViewport.setViewedComponent (nullptr, false);
    libraryViewport->setViewedComponent (nullptr, false);
}

// In the order of GroovePanelModel::Amount.
std::array<quillo::ui::RotaryValueKnob*, 5> QuilloGroovePanel::knobs()
{
    return { &swingKnob, &timingKnob, &velocityKnob, &humanizeKnob, &quantizeKnob };
}

std::array<const quillo::ui::RotaryValueKnob*, 5> QuilloGroovePanel::knobs() const
{
    return { &swingKnob, &timingKnob, &velocityKnob, &humanizeKnob, &quantizeKnob };
}

juce::Component& QuilloGroovePanel::getScrollContent() noexcept
{
    return *scrollContent;
}

// Assigns the knob's field directly, so its change callback does not run and showing a value does
// not lead to another commit. An unchanged value costs no repaint.
void QuilloGroovePanel::showAmount (GroovePanelModel::Amount amount)
{
    auto& knob = getKnob (amount);
    const int value = model.amount (amount);
    if (value != knob.value)
    {
        knob.value = value;
        knob.repaint();
    }
}

void QuilloGroovePanel::showAmounts()
{
    for (const auto amount : GroovePanelModel::allAmounts)
        showAmount (amount);
}

// Copies the two amounts that shape the donor profile into its strip, limited to 0..130 for timing
// and 0..100 for velocity. A timing amount of 140 would be drawn as 130. The model keeps its own
// value.
void QuilloGroovePanel::syncStripPercents()
{
    auto& strip = dropZone->profileStrip;
    const int t = juce::jlimit (0, 130, model.amount (GroovePanelModel::Amount::timing));
    const int v = juce::jlimit (0, 100, model.amount (GroovePanelModel::Amount::velocity));
    if (t != strip.timingPercent || v != strip.velocityPercent)
    {
        strip.timingPercent = t;
        strip.velocityPercent = v;
        strip.repaint();
    }
}

// The model comes first because setEnabledLook works out the knob states from it. Nothing is
// committed here. Forgetting the preview key stops the next refresh from treating the current
// picture as up to date.
void QuilloGroovePanel::showEnabled (bool on)
{
    model.setEnabled (on);
    setEnabledLook (on);
    model.forgetPreviewKey();
    repaint();
}

// The model reports whether the play state changed, and the gutter is refreshed just on that
// change, while the playhead is passed on with every call. When stopped, a progress of -1 and a
// length of 0 replace the arguments, so an old position cannot linger.
void QuilloGroovePanel::followAudition (bool playing, double progress, double lengthBeats)
{
    if (model.setPreviewPlaying (playing))
        updateGutter();
    previewThumbnail.getGutter().setPlaying (playing);
    if (previewThumbnail.getModel().showPlayhead (playing ? progress : -1.0, playing ? lengthBeats : 0.0))
        previewThumbnail.repaint();
}

// The switch and the two buttons use the argument, but the knobs read the model. The model must
// therefore hold the same state before this is called.
void QuilloGroovePanel::setEnabledLook (bool on)
{
    enableToggle.setOn (on, false);
    applyKnobActiveStates();
    rerollButton.setEnabled (on);
    resetButton.setEnabled (on);
}

// Replaces the working copy, so amounts not yet committed are lost. The model is loaded first
// because the knobs, the layout and the strip percentages are all derived from it. The remembered
// lane strengths are cleared, as they describe the previous configuration. Nothing is written back
// to the processor.
void QuilloGroovePanel::pullFromProcessor()
{
    const auto config = toolSettings.getGrooveConfig();
    model.takeConfig (config);
    laneList->rememberedStrength.clear();
    laneList->rowCanvas.repaint();
    showAmounts();

    setEnabledLook (model.isEnabled());
    resized();

    // A usable template without a preset name is still shown as a donor, labelled as unsaved. One
    // that is not usable empties the donor display.
    if (config.grooveTemplate.isUsable())
    {
        const auto name = toolSettings.getGroovePreset().name;
        showDonorTemplate (config.grooveTemplate, name.isNotEmpty() ? name : TRANS ("(unsaved)"),
                           GrooveLibraryList::metaForTemplate (config.grooveTemplate, {}));
    }
    else
        clearDonorDisplay();
    syncStripPercents();
    updateDonorOverlay();
    updateGutter();
}

// Ends an edit: the model must already hold the new values. The displays derived from it are
// updated first, and onChanged comes last, so a listener that reads the processor's configuration
// finds the new one.
void QuilloGroovePanel::commit()
{
    syncStripPercents();
    updateDonorOverlay();
    updateLaneTransformWarning();
    // Starts from the processor's current configuration rather than an empty one, so a field that
    // the model does not write keeps its value.
    auto config = toolSettings.getGrooveConfig();
    model.writeWorkingCopy (config);
    toolSettings.setGrooveConfig (config);
    // An amount can change the layout: humanize going from 0 to 1 adds the seed line, 20 pixels
    // high, and moves everything below it.
    resized();
    dropZone->repaint();
    repaint();
    if (onChanged)
        onChanged();
}

// Timing and velocity act on a template's offsets and accents, so they also need one with at least
// one step. Enabled with a length of 0 steps, swing, humanize and quantize respond while those two
// do not. The template is read from the processor, the enabled state from the model.
void QuilloGroovePanel::applyKnobActiveStates()
{
    const auto config = toolSettings.getGrooveConfig();
    const bool withTemplate = config.grooveTemplate.lengthSteps > 0;
    const bool enabled = model.isEnabled();
    const std::pair<RotaryValueKnob*, bool> states[] { { &swingKnob, enabled }, { &humanizeKnob, enabled }, { &quantizeKnob, enabled },
                                                       { &timingKnob, enabled && withTemplate }, { &velocityKnob, enabled && withTemplate } };
    for (const auto& [knob, active] : states)
        if (knob->interactive != active)
        {
            knob->interactive = active;
            knob->repaint();
        }
}

void QuilloGroovePanel::dispatchGrooveAdjust (const juce::String& control)
{
    QuilloActivity::dispatchTransform ("transform.groove.adjust", "Adjusted groove", model.adjustDetails (control));
}

// The segments are painted areas, not child components, so the hit test is done here against the
// rectangles from the last layout. A click on a segment can also turn the groove on; that is
// reported as an activity of its own, ahead of the base adjustment, so one click may send two.
void QuilloGroovePanel::mouseDown (const juce::MouseEvent& e)
{
    for (size_t i = 0; i < baseSegmentAreas.size(); ++i)
    {
        if (! baseSegmentAreas[i].contains (e.getPosition()))
            continue;
        const auto click = model.clickBaseSegment (i);
        if (click.turnedOn)
        {
            setEnabledLook (true);
            juce::StringPairArray details;
            details.set ("enabled", "1");
            QuilloActivity::dispatchTransform ("transform.groove.enable", "Enabled Groove", details);
        }
        if (! click.changed)
            return;
        commit();
        dispatchGrooveAdjust ("base");
        return;
    }
}

// Asks for the mouse position at the moment of the call, because the segments have no components
// that could carry their own tooltips. Elsewhere on the panel the empty string means no tip.
juce::String QuilloGroovePanel::getTooltip()
{
    const auto mouse = getMouseXYRelative();
    for (const auto& area : baseSegmentAreas)
        if (area.contains (mouse))
            return TRANS ("Grid the groove is anchored to");
    return {};
}

void QuilloGroovePanel::togglePreviewCollapsed()
{
    model.togglePreviewCollapsed();
    previewHeader.summaryText = model.previewSummary();
    previewHeader.setCollapsed (model.isPreviewCollapsed(), true);
    // Opening again forces a fresh render, since setFile drops the pattern while the preview is
    // collapsed. The loop region is applied after the render, to the pattern now shown.
    if (! model.isPreviewCollapsed())
    {
        model.forgetPreviewKey();
        maybeRefreshPreview (true);
        applyLoopRegion();
        updateGutter();
    }
    resized();
    repaint();
    previewHeader.repaint();
}

// The audition's length in beats is used while the preview plays; otherwise 0 is passed and the
// model has to snap without it.
double QuilloGroovePanel::snapLoopFraction (double x) const
{
    return model.snapLoopFraction (x, model.isPreviewPlaying() ? audition.getAuditionState().lengthBeats : 0.0);
}

// Handles three cases after taking the record: preview collapsed, a file with the preview open,
// and no file. The lanes are refreshed in all of them, so the lane list follows the file even
// while the preview is hidden.
void QuilloGroovePanel::setFile (const LibraryBrowse::FileRecord& record)
{
    model.setFile (record);
    previewHeader.summaryText = model.previewSummary();
    previewHeader.repaint();
    rerollButton.setEnabled (model.isEnabled());
    resetButton.setEnabled (model.isEnabled());

    updateLaneTransformWarning();
    const bool loaded = refreshLaneSource (! model.isPreviewCollapsed());
    // While collapsed no picture is kept. Pattern, key and lane beats are dropped so that nothing
    // of the previous file shows when the section opens, and the bar length goes back to four
    // beats.
    if (model.isPreviewCollapsed())
    {
        model.forgetPreviewKey();
        model.forgetLaneSourceBeats();
        model.setPreviewPattern (std::nullopt);
        previewThumbnail.setPattern (std::nullopt);
        previewThumbnail.getModel().setBeatsPerBar (4.0);
        previewThumbnail.repaint();
        updateGutter();
        return;
    }
    if (model.hasFile())
    {
        // A successful lane refresh was asked to refresh the preview as well, so a second request
        // is needed just when it reported false.
        if (! loaded)
            maybeRefreshPreview (false);
        applyLoopRegion();
        return;
    }
    model.forgetPreviewKey();
    model.forgetLaneSourceBeats();
    clearPreview();
    applyLoopRegion();
}

// Uses the region stored for the file's path, limited to 0..1, with looping on. Without a store, a
// file or a stored region, the whole pattern is shown with looping off, which also clears the
// region of the file before.
void QuilloGroovePanel::applyLoopRegion()
{
    if (loopRegions != nullptr && model.hasFile())
        if (const auto region = loopRegions->findRegion (model.path()))
        {
            previewThumbnail.setLoopRegion (juce::jlimit (0.0, 1.0, (double) region->start), juce::jlimit (0.0, 1.0, (double) region->end), true);
            return;
        }
    previewThumbnail.setLoopRegion (0.0, 1.0, false);
}

// On showing, the loop region is applied again just if the lane source was reloaded. On hiding,
// the help card is closed so that it does not cover the panel the next time it appears.
void QuilloGroovePanel::visibilityChanged()
{
    if (isVisible())
    {
        if (refreshLaneSource (! model.isPreviewCollapsed()))
            applyLoopRegion();
        return;
    }
    if (helpCard.isVisible())
        helpCard.close();
}

void QuilloGroovePanel::rebuildLibraryList()
{
    libraryList->rebuild (grooveLibrary.getFactoryEntries(), grooveLibrary.getUserEntries(), model.selectedPresetId());
}

// Changes what is displayed, not the processor's configuration. The drop zone's resized is called
// directly because its contents change while its bounds may stay the same.
void QuilloGroovePanel::showDonorTemplate (const GrooveTemplate& t, const juce::String& name, const juce::String& info)
{
    model.setDonorTemplate (t);
    dropZone->profileStrip.setTemplate (t);
    dropZone->donorName = name;
    dropZone->donorInfo = info;
    dropZone->resized();
}

// Empties the display and the model's donor template, but leaves the template in the processor's
// configuration alone.
void QuilloGroovePanel::clearDonorDisplay()
{
    model.clearDonorTemplate();
    dropZone->profileStrip.clearTemplate();
    dropZone->donorName = {};
    dropZone->donorInfo = {};
    dropZone->resized();
}

void QuilloGroovePanel::expandDropZone()
{
    dropZone->expandNow();
}

//==============================================================================
// Layout and painting.

int QuilloGroovePanel::laneBlockHeight (bool withinScroll) const
{
    // The larger values, 30 pixels more in both states, are for the total height in resized; the
    // smaller ones are the list's real bounds. Lanes count 26 pixels each up to 11, beyond which
    // the list's own viewport scrolls. Four lanes give 4 * 26 + 81 = 185, twenty give 11 * 26 + 81
    // = 367.
    if (laneList->collapsed)
        return withinScroll ? 29 : 59;
    return juce::jmin ((int) laneList->lanes.size(), 11) * 26 + (withinScroll ? 81 : 111);
}

// Collapsing takes effect only with a donor present. An empty zone keeps its full 116 pixels, so
// there is still a place to drop a file.
int QuilloGroovePanel::dropZoneHeight() const
{
    return dropZone->collapsed && dropZone->hasDonor() ? 40 : 116;
}

// Arranges the header in one, two or three rows depending on the width, then gives the remaining
// height to the main viewport. The variable rest counts the height left, so in a very short window
// rows shrink to nothing instead of getting negative sizes.
void QuilloGroovePanel::resized()
{
    const int W = getWidth(), H = getHeight();
    if (helpCard.isVisible())
        helpCard.setBounds (0, 0, W, H);
    const int innerW = juce::jmax (W - 20, 0);
    const int innerH = juce::jmax (H - 20, 0);
    const int headerH = juce::jmin (innerH, 26);
    const int rem = innerH - headerH;
    const int avail = juce::jmax (W - 54, 0);
    const int toggleW = quillo::ui::ToolEnableToggle::widthIn (*this);
    const auto buttonFont = uiFont (13.0f);
    const int rerollW = textWidth (buttonFont, rerollButton.getButtonText()) + 28;
    const int resetW = textWidth (buttonFont, resetButton.getButtonText()) + 28;
    const int resetTextW = resetW - 28;

    helpButton.setBounds (juce::jmax (W, 28) - 28, 6, 22, 22);
    baseLabelArea = {};
    baseSegmentAreas.fill ({});
    rerollButton.setBounds ({});
    resetButton.setBounds ({});

    // The label takes up to 48 pixels and the five segments share up to 280 of what follows. The
    // last one takes the remainder of the division, so no gap is left: a space of 200 leaves 152,
    // split as 30, 30, 30, 30 and 32.
    const auto placeSegments = [this] (int x, int y, int h, int space)
    {
        const int labelW = juce::jmin (48, juce::jmax (0, space));
        baseLabelArea = { x, y, labelW, h };
        const int S = juce::jmin (juce::jmax (0, space - labelW), 280);
        const int s = S / 5;
        int left = S, sx = x + labelW;
        for (size_t i = 0; i < 5; ++i)
        {
            const int sw = i < 4 ? juce::jmin (s, left) : left;
            baseSegmentAreas[i] = { sx, y, sw, h };
            sx += sw;
            left -= sw;
        }
    };
    // A button wider than its space keeps its width, centred on that space.
    const auto placeButton = [] (juce::Component& button, int x, int y, int space, int width, int h)
    {
        if (width > space)
            x -= (width - space) / 2;
        button.setBounds (x, y, width, h);
    };

    const int t = juce::jmin (toggleW, avail);
    const int g = juce::jmin (avail - t, 8);
    enableToggle.setBounds (10, 8, t, 28);
    int y = 8 + 28;
    int rest = rem;

    // The test for a single row. Exactly at the limit, with both buttons and the gaps placed, the
    // base selector has 336 pixels, enough for its 48 pixel label and the full 280 pixels of
    // segments.
    if (toggleW + rerollW + resetTextW + 388 <= avail)
    {
        const int segX = t + g + 10;
        const int resetX = avail + 10 - resetW;
        resetButton.setBounds (resetX, 8, resetW, 28);
        const int gap = juce::jmin (8, juce::jmax (0, resetX - segX));
        rerollButton.setBounds (resetX - gap - rerollW, 8, rerollW, 28);
        placeSegments (segX, 8, 28, juce::jmax (0, rerollButton.getX() - 8 - segX));
        y = headerH + 10;
    }
    else
    {
        const int r = avail - t - g;
        bool buttonsInRow1 = false;
        // The base selector moves to a second row. The buttons stay beside the switch if both fit
        // with a gap of 8, and otherwise get a third row.
        if (r >= rerollW + resetW + 8)
        {
            buttonsInRow1 = true;
            const int rw = juce::jmin (resetW, r);
            resetButton.setBounds (avail - rw + 10, 8, rw, 28);
            placeButton (rerollButton, t + g + 10, 8, juce::jmax (0, r - rw - 8), juce::jmin (rerollW, r - rw - 8), 28);
        }
        const int y2 = headerH + 10 + juce::jmin (rem, 8);
        rest = juce::jmax (0, rem - juce::jmin (rem, 8));
        const int h2 = juce::jmin (rest, 28);
        placeSegments (10, y2, h2, innerW);
        rest -= h2;
        y = y2 + h2;
        if (! buttonsInRow1)
        {
            const int y3 = y + juce::jmin (rest, 8);
            rest -= juce::jmin (rest, 8);
            const int h3 = juce::jmin (rest, 28);
            // Buttons keep their height of 28 even when the row has less, and are centred on it:
            // with 20 pixels left they start 4 pixels higher.
            const int by = y3 - (28 - h3) / 2;
            const int rw = juce::jmin (resetW, innerW);
            resetButton.setBounds (innerW - rw + 10, by, rw, 28);
            const int gap = juce::jmin (8, juce::jmax (0, innerW - rw));
            rerollButton.setBounds (10, by, juce::jmax (0, juce::jmin (rerollW, innerW - rw - gap)), 28);
            rest -= h3;
            y = y3 + h3;
        }
    }
    if (y == headerH + 10)
        rest = rem;
    const int gapBelow = juce::jmin (8, rest);
    y += gapBelow;
    rest -= gapBelow;
    mainViewport.setBounds (10, y, innerW, juce::jmax (0, rest));

    // Read after the viewport has its bounds, as the visible width depends on them. A knob column
    // needs 84 pixels plus a gap of 12, so 180 pixels give two columns and 276 give three, the
    // maximum. layoutScrollContent repeats this rule from the content width; the two must agree,
    // or the height reserved here will not match the rows placed there.
    const int visibleW = juce::jmax (1, mainViewport.getMaximumVisibleWidth());
    const int cols = visibleW < 84 ? 1 : juce::jmin ((visibleW + 12) / 96, 3);
    const int rows = cols <= 1 ? 3 : cols == 2 ? 2 : 1;
    // The total that leaves the library viewport 150 pixels. With four lanes, the preview open,
    // humanize at 0, a full drop zone and one knob row it is 215 + 182 + 88 + 116 + 88 = 689, of
    // which the sections above the library take 539. A new section or gap in layoutScrollContent
    // has to be added here too.
    const int C = laneBlockHeight (false) + (model.amount (GroovePanelModel::Amount::humanize) > 0 ? 202 : 182)
                  + (model.isPreviewCollapsed() ? 0 : 88) + dropZoneHeight() + rows * 88;
    // Keeps the current position, so a layout during a knob drag does not scroll back to the top.
    // The height is at least that of the viewport, and the extra goes to the library.
    scrollContent->setBounds (scrollContent->getX(), scrollContent->getY(), visibleW,
                              juce::jmax (mainViewport.getHeight(), C));
    layoutScrollContent();
    repaint();
}

void QuilloGroovePanel::layoutScrollContent()
{
    const int W = scrollContent->getWidth(), H = scrollContent->getHeight();
    int y = 0;
    // Hands out full-width strips from the top down and moves the cursor y. A strip is cut to the
    // height that is left, so the order of the calls decides which sections shrink first. Calls
    // whose result is ignored are gaps.
    const auto take = [&] (int wanted)
    {
        const int h = juce::jlimit (0, juce::jmax (0, H - y), wanted);
        const int top = y;
        y += h;
        return juce::Rectangle<int> (0, top, W, h);
    };

    laneList->setBounds (take (laneBlockHeight (true)));
    take (8);
    previewHeader.setBounds (take (22));
    if (model.isPreviewCollapsed())
    {
        previewThumbnail.setVisible (false);
        previewThumbnail.setBounds ({});
    }
    else
    {
        previewThumbnail.setVisible (true);
        previewThumbnail.setBounds (take (88));
    }
    take (8);

    const int cols = W + 12 < 96 ? 1 : juce::jmin ((W + 12) / 96, 3);
    const int rows = cols <= 1 ? 3 : cols == 2 ? 2 : 1;
    const bool seedShown = model.amount (GroovePanelModel::Amount::humanize) > 0;
    // Knob rows are 76 pixels high with gaps of 12, so two rows take 2 * 88 - 12 = 164. The seed
    // line adds 20: a gap of 6 under the knob and 14 for the text.
    const auto grid = take (rows * 88 - 12 + (seedShown ? 20 : 0));
    // The width without the gaps, divided by the columns: 301 pixels in three columns give 277 / 3
    // = 92. The last knob of a full row is stretched to the right edge, here to 93, which absorbs
    // the rounding.
    int colW = (W - 12 * cols + 12) / juce::jmax (1, cols);
    if (colW < 85)
        colW = 84;
    const int gy = grid.getY();
    if (cols <= 1)
    {
        swingKnob.setBounds (0, gy, W, 76);
        humanizeKnob.setBounds (0, gy + 88, W, 76);
        quantizeKnob.setBounds (0, gy + 176, W, 76);
    }
    else if (cols == 2)
    {
        swingKnob.setBounds (0, gy, colW, 76);
        const int x = juce::jmin (W, colW + 12);
        humanizeKnob.setBounds (x, gy, W - x, 76);
        quantizeKnob.setBounds (0, gy + 88, colW, 76);
    }
    else
    {
        swingKnob.setBounds (0, gy, colW, 76);
        humanizeKnob.setBounds (colW + 12, gy, colW, 76);
        const int x = juce::jmin (W, 2 * (colW + 12));
        quantizeKnob.setBounds (x, gy, W - x, 76);
    }
    seedArea = seedShown ? juce::Rectangle<int> (humanizeKnob.getX(), humanizeKnob.getY() + 82, humanizeKnob.getWidth(), 14)
                         : juce::Rectangle<int>();
    take (8);

    libraryHeaderArea = take (20);
    const int presetsW = juce::jmin (W, 72);
    presetsButton.setBounds (W - presetsW, libraryHeaderArea.getY(), presetsW, libraryHeaderArea.getHeight());
    dropZone->setBounds (take (dropZoneHeight()));
    take (8);
    const int left = juce::jmax (0, H - y);
    if (W > 0 && left > 0)
        libraryViewport->setBounds (0, y, W, left);
    else
        libraryViewport->setBounds ({});

    // The list's height depends on its width, because the factory chips wrap, so the viewport is
    // placed before the list is measured.
    const int listW = juce::jmax (1, libraryViewport->getMaximumVisibleWidth());
    const int listH = libraryList->layoutContent (listW);
    // JUCE calls resized from setBounds only when the size changes. A rebuilt list of the same
    // size would keep its old placement, so resized is called by hand.
    if (libraryList->getWidth() != listW || libraryList->getHeight() != listH)
        libraryList->setBounds (libraryList->getX(), libraryList->getY(), listW, listH);
    else
        libraryList->resized();
    scrollContent->repaint();
}

void QuilloGroovePanel::paint (juce::Graphics& g)
{
    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (TRANS ("Base"), baseLabelArea, juce::Justification::centredLeft, false);
    juce::Rectangle<int> all;
    for (const auto& area : baseSegmentAreas)
        all = all.isEmpty() ? area : all.getUnion (area);
    // Without space for the segments there is no frame or label to draw, and the highlight is
    // skipped with them.
    if (all.isEmpty())
        return;
    g.setColour (juce::Colour (0xff161618));
    g.fillRoundedRectangle (all.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (all.toFloat().reduced (0.5f), 8.0f, 1.0f);
    for (size_t i = 0; i < baseSegmentAreas.size(); ++i)
    {
        const auto area = baseSegmentAreas[i];
        const bool selected = GroovePanelModel::baseSegments[i] == model.base();
        if (selected)
        {
            const auto inner = area.toFloat().reduced (2.0f);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
            g.fillRoundedRectangle (inner.translated (0.0f, 1.0f), 6.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff46464e), 0.0f, inner.getY(), juce::Colour (0xff3a3a42), 0.0f,
                                                     inner.getBottom(), false));
            g.fillRoundedRectangle (inner, 6.0f);
        }
        g.setColour (juce::Colour (selected ? 0xffe8e8e8 : 0xff8a8a8a));
        g.drawText (GroovePanelModel::baseLabel (GroovePanelModel::baseSegments[i]), area, juce::Justification::centred, false);
    }
}

// Drawn over the children so that the veil also covers the knobs and lists. It is left out while
// the help card is open, which would otherwise be dimmed as well.
void QuilloGroovePanel::paintOverChildren (juce::Graphics& g)
{
    if (! helpCard.isVisible())
        quillo::ui::ToolEnableToggle::paintDisabledVeil (g, *this, model.isEnabled());
}

// Paints text that belongs to the scrolled content and has to move with it, using the areas that
// layoutScrollContent stored in the panel.
void QuilloGroovePanel::ScrollContent::paint (juce::Graphics& g)
{
    if (! panel.seedArea.isEmpty() && panel.model.amount (GroovePanelModel::Amount::humanize) >= 1)
    {
        g.setFont (uiFont (10.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xff8a8a8a));
        // Shows the low 16 bits as four hex digits, so a seed of 10 reads 000A. Seeds that differ
        // only in higher bits look the same here although they are different.
        g.drawText (TRANS ("Seed {seed}").replace ("{seed}", juce::String::toHexString ((int) (panel.model.seed() & 0xffffu)).paddedLeft ('0', 4).toUpperCase()),
                    panel.seedArea, juce::Justification::centred, false);
    }
    const auto area = panel.libraryHeaderArea;
    if (area.isEmpty())
        return;
    // Both texts share the space up to 6 pixels before the Presets button, the title on the left
    // and the preset name on the right.
    const auto part = area.withRight (juce::jmax (area.getX(), panel.presetsButton.getX() - 6));
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (TRANS ("Groove Library"), part, juce::Justification::centredLeft, true);
    const auto preset = panel.toolSettings.getGroovePreset();
    const auto& name = preset.name;
    const bool dirty = preset.dirty;
    // An unnamed preset without changes shows nothing. A changed one gets a star after its name,
    // or after the unsaved label if it has none.
    if (name.isEmpty() && ! dirty)
        return;
    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText ((name.isNotEmpty() ? name : TRANS ("(unsaved)")) + (dirty ? " *" : ""), part, juce::Justification::centredRight, true);
}
