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

void setUpKnob (RotaryValueKnob& knob, const juce::String& label, juce::Colour colour, int maxValue, int defaultValue,
                const juce::String& tooltip)
{
    knob.label = label;
    knob.accent = colour;
    knob.minValue = 0;
    knob.maxValue = maxValue;
    knob.defaultValue = defaultValue;
    knob.value = defaultValue;
    knob.formatValue = [] (int v) { return juce::String (v) + "%"; };
    knob.setTooltip (tooltip);
}
} // namespace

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
    scrollContent = std::make_unique<ScrollContent> (*this);
    laneStrength.fill (100);

    setUpKnob (swingKnob, TRANS ("Swing"), orange, 100, 0, TRANS ("Swing amount on the off-beats"));
    setUpKnob (timingKnob, TRANS ("Timing"), orange, 130, 100, TRANS ("Scale the groove timing offsets (100% = as recorded)"));
    setUpKnob (velocityKnob, TRANS ("Velocity"), juce::Colour (kBlue), 100, 0, TRANS ("Apply the groove velocity accents"));
    setUpKnob (humanizeKnob, TRANS ("Humanize"), orange, 100, 0, TRANS ("Add timing randomness (humanize)"));
    setUpKnob (quantizeKnob, TRANS ("Quantize"), juce::Colour (kBlue), 100, 0,
               TRANS ("Snap notes to the base grid before applying the groove"));
    for (auto* knob : knobs())
    {
        knob->onValueChange = [this] (int) { commit(); };
        knob->onDragEnd = [this] { dispatchGrooveAdjust ("knob"); };
    }
    for (auto* knob : { &swingKnob, &humanizeKnob, &quantizeKnob })
        scrollContent->addAndMakeVisible (*knob);

    previewHeader.title = TRANS ("Preview");
    previewHeader.onClick = [this] { togglePreviewCollapsed(); };
    previewThumbnail.showKeyboard = true;
    previewThumbnail.showBars = true;
    previewThumbnail.onLoopChanged = [this] (double start, double end)
    {
        if (previewThumbnail.loopDragMode == 0)
        {
            previewThumbnail.setLoopRegion (juce::jlimit (0.0, 1.0, start), juce::jlimit (0.0, 1.0, end), true);
            previewThumbnail.repaint();
        }
        if (onLoopChanged)
            onLoopChanged (start, end);
    };
    previewThumbnail.onDoubleClick = [this]
    {
        if (previewThumbnail.loopDragMode == 0)
        {
            previewThumbnail.setLoopRegion (0.0, 1.0, false);
            previewThumbnail.repaint();
        }
        if (onLoopReset)
            onLoopReset();
    };
    previewThumbnail.snapFraction = [this] (double x) { return snapLoopFraction (x); };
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
        seed = (std::uint64_t) rerollRandom().nextInt64();
        commit();
        dispatchGrooveAdjust ("reroll");
    };
    resetButton.onClick = [this]
    {
        for (auto* knob : knobs())
            setKnobValue (*knob, knob->defaultValue);
        base = 1;
        seed = 0;
        laneStrength.fill (100);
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
    dropZone->addAndMakeVisible (timingKnob);
    dropZone->addAndMakeVisible (velocityKnob);
    dropZone->timingKnob = &timingKnob;
    dropZone->velocityKnob = &velocityKnob;

    mainViewport.setViewedComponent (scrollContent.get(), false);
    libraryViewport->setViewedComponent (libraryList.get(), false);
    for (juce::Viewport* viewport : { &mainViewport, (juce::Viewport*) libraryViewport.get(), (juce::Viewport*) laneList->viewport.get() })
        viewport->setScrollBarsShown (true, false);
    addAndMakeVisible (mainViewport);
    scrollContent->addAndMakeVisible (*libraryViewport);

    scrollContent->addAndMakeVisible (*laneList);
    laneList->getStrength = [this] (int note) { return (int) laneStrength[(size_t) juce::jlimit (0, 127, note)]; };
    laneList->setStrength = [this] (int note, int value)
    { laneStrength[(size_t) juce::jlimit (0, 127, note)] = (std::uint8_t) juce::jlimit (0, 100, value); };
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

    addChildComponent (helpCard);

    updateGutter();
    pullFromProcessor();
    grooveLibrary.reloadUserGrooves();
    rebuildLibraryList();
    resized();
}

QuilloGroovePanel::~QuilloGroovePanel()
{
    *aliveFlag = true;
    mainViewport.setViewedComponent (nullptr, false);
    libraryViewport->setViewedComponent (nullptr, false);
}

std::array<quillo::ui::RotaryValueKnob*, 5> QuilloGroovePanel::knobs()
{
    return { &swingKnob, &timingKnob, &velocityKnob, &humanizeKnob, &quantizeKnob };
}

void QuilloGroovePanel::setKnobValue (RotaryValueKnob& knob, int value)
{
    const int clamped = juce::jlimit (knob.minValue, knob.maxValue, value);
    if (clamped != knob.value)
    {
        knob.value = clamped;
        knob.repaint();
    }
}

juce::String QuilloGroovePanel::baseLabel (int b)
{
    static const char* labels[] { "1/8", "1/16", "1/8T", "1/32", "1/16T" };
    return b >= 0 && b <= 4 ? juce::String (labels[b]) : juce::String();
}

juce::String QuilloGroovePanel::presetIdFor (const GrooveEntry& entry)
{
    return entry.isFactory ? "f:" + entry.name : "u:" + entry.file.getFullPathName();
}

void QuilloGroovePanel::syncStripPercents()
{
    auto& strip = dropZone->profileStrip;
    const int t = juce::jlimit (0, 130, timingKnob.value);
    const int v = juce::jlimit (0, 100, velocityKnob.value);
    if (t != strip.timingPercent || v != strip.velocityPercent)
    {
        strip.timingPercent = t;
        strip.velocityPercent = v;
        strip.repaint();
    }
}

void QuilloGroovePanel::setEnabledLook (bool on)
{
    enableToggle.setOn (on, false);
    applyKnobActiveStates();
    rerollButton.setEnabled (on);
    resetButton.setEnabled (on);
}

void QuilloGroovePanel::pullFromProcessor()
{
    const auto config = toolSettings.getGrooveConfig();
    enabled = config.enabled;
    base = config.base;
    seed = (std::uint64_t) config.seed;
    laneStrength = config.laneStrength;
    laneList->rememberedStrength.clear();
    laneList->rowCanvas.repaint();

    setKnobValue (swingKnob, config.swing);
    setKnobValue (timingKnob, config.timing);
    setKnobValue (velocityKnob, config.velocity);
    setKnobValue (humanizeKnob, config.random);
    setKnobValue (quantizeKnob, config.quantize);

    setEnabledLook (enabled);
    resized();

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

void QuilloGroovePanel::writeWorkingCopy (quillo::ui::ToolSettingsPort::GrooveConfig& config) const
{
    config.enabled = enabled;
    config.swing = swingKnob.value;
    config.timing = timingKnob.value;
    config.velocity = velocityKnob.value;
    config.random = humanizeKnob.value;
    config.quantize = quantizeKnob.value;
    config.base = base;
    config.seed = (int64_t) seed;
    config.laneStrength = laneStrength;
}

void QuilloGroovePanel::commit()
{
    syncStripPercents();
    updateDonorOverlay();
    updateLaneTransformWarning();
    auto config = toolSettings.getGrooveConfig();
    writeWorkingCopy (config);
    toolSettings.setGrooveConfig (config);
    resized();
    dropZone->repaint();
    repaint();
    if (onChanged)
        onChanged();
}

void QuilloGroovePanel::applyKnobActiveStates()
{
    const auto config = toolSettings.getGrooveConfig();
    const bool withTemplate = config.grooveTemplate.lengthSteps > 0;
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
    juce::StringPairArray details;
    details.set ("swing", juce::String (swingKnob.value));
    details.set ("timing", juce::String (timingKnob.value));
    details.set ("velocity", juce::String (velocityKnob.value));
    details.set ("random", juce::String (humanizeKnob.value));
    details.set ("quantize", juce::String (quantizeKnob.value));
    details.set ("base", baseLabel (base));
    if (control.isNotEmpty())
        details.set ("control", control);
    QuilloActivity::dispatchTransform ("transform.groove.adjust", "Adjusted groove", details);
}

void QuilloGroovePanel::mouseDown (const juce::MouseEvent& e)
{
    for (size_t i = 0; i < baseSegmentAreas.size(); ++i)
    {
        if (! baseSegmentAreas[i].contains (e.getPosition()))
            continue;
        const bool wasOn = enabled;
        if (! enabled)
        {
            enabled = true;
            setEnabledLook (true);
            juce::StringPairArray details;
            details.set ("enabled", "1");
            QuilloActivity::dispatchTransform ("transform.groove.enable", "Enabled Groove", details);
        }
        const int newBase = kBaseSegs[i];
        if (wasOn && newBase == base)
            return;
        base = newBase;
        commit();
        dispatchGrooveAdjust ("base");
        return;
    }
}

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
    previewCollapsed = ! previewCollapsed;
    previewHeader.summaryText = previewCollapsed && hasFile ? juce::File (currentPath).getFileName() : juce::String();
    previewHeader.setCollapsed (previewCollapsed, true);
    if (! previewCollapsed)
    {
        previewKey = {};
        maybeRefreshPreview (true);
        applyLoopRegion();
        updateGutter();
    }
    resized();
    repaint();
    previewHeader.repaint();
}

double QuilloGroovePanel::snapLoopFraction (double x) const
{
    double beats = 0.0;
    if (previewPlaying)
        beats = audition.getAuditionState().lengthBeats;
    if (! (beats > 0.0) && laneSourceBeats > 0.0)
        beats = AuditionEngine::snappedLoopBeats (laneSourceBeats, laneSourceBeatsPerBar);
    if (! (beats > 0.0))
        return x;
    const double snapped = std::round (x * beats) / beats;
    return juce::jlimit (0.0, 1.0, snapped);
}

void QuilloGroovePanel::setFile (const QuilloDatabase::FileRecord& record)
{
    fileRecord = record;
    currentPath = record.found ? record.filePath : juce::String();
    hasFile = currentPath.isNotEmpty();
    previewHeader.summaryText = previewCollapsed && hasFile ? juce::File (currentPath).getFileName() : juce::String();
    previewHeader.repaint();
    rerollButton.setEnabled (enabled);
    resetButton.setEnabled (enabled);

    updateLaneTransformWarning();
    const bool loaded = refreshLaneSource (! previewCollapsed);
    if (previewCollapsed)
    {
        previewKey = {};
        laneSourceBeats = 0.0;
        previewPattern.reset();
        previewThumbnail.setPattern (std::nullopt);
        previewThumbnail.beatsPerBar = 4.0;
        previewThumbnail.repaint();
        updateGutter();
        return;
    }
    if (hasFile)
    {
        if (! loaded)
            maybeRefreshPreview (false);
        applyLoopRegion();
        return;
    }
    previewKey = {};
    laneSourceBeats = 0.0;
    clearPreview();
    applyLoopRegion();
}

void QuilloGroovePanel::applyLoopRegion()
{
    if (loopRegions != nullptr && currentPath.isNotEmpty())
        if (const auto region = loopRegions->findRegion (currentPath))
        {
            previewThumbnail.setLoopRegion (juce::jlimit (0.0, 1.0, (double) region->start), juce::jlimit (0.0, 1.0, (double) region->end), true);
            return;
        }
    previewThumbnail.setLoopRegion (0.0, 1.0, false);
}

void QuilloGroovePanel::visibilityChanged()
{
    if (isVisible())
    {
        if (refreshLaneSource (! previewCollapsed))
            applyLoopRegion();
        return;
    }
    if (helpCard.isVisible())
        helpCard.close();
}

void QuilloGroovePanel::rebuildLibraryList()
{
    libraryList->rebuild (grooveLibrary.getFactoryEntries(), grooveLibrary.getUserEntries(), selectedPresetId);
}

void QuilloGroovePanel::showDonorTemplate (const GrooveTemplate& t, const juce::String& name, const juce::String& info)
{
    donorTemplate = t;
    dropZone->profileStrip.setTemplate (t);
    dropZone->donorName = name;
    dropZone->donorInfo = info;
    dropZone->resized();
}

void QuilloGroovePanel::clearDonorDisplay()
{
    donorTemplate.reset();
    showDonor = false;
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
    if (laneList->collapsed)
        return withinScroll ? 29 : 59;
    return juce::jmin ((int) laneList->lanes.size(), 11) * 26 + (withinScroll ? 81 : 111);
}

int QuilloGroovePanel::dropZoneHeight() const
{
    return dropZone->collapsed && dropZone->hasDonor() ? 40 : 116;
}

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

    const int visibleW = juce::jmax (1, mainViewport.getMaximumVisibleWidth());
    const int cols = visibleW < 84 ? 1 : juce::jmin ((visibleW + 12) / 96, 3);
    const int rows = cols <= 1 ? 3 : cols == 2 ? 2 : 1;
    const int C = laneBlockHeight (false) + (humanizeKnob.value > 0 ? 202 : 182) + (previewCollapsed ? 0 : 88) + dropZoneHeight() + rows * 88;
    scrollContent->setBounds (scrollContent->getX(), scrollContent->getY(), visibleW,
                              juce::jmax (mainViewport.getHeight(), C));
    layoutScrollContent();
    repaint();
}

void QuilloGroovePanel::layoutScrollContent()
{
    const int W = scrollContent->getWidth(), H = scrollContent->getHeight();
    int y = 0;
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
    if (previewCollapsed)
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
    const bool seedShown = humanizeKnob.value > 0;
    const auto grid = take (rows * 88 - 12 + (seedShown ? 20 : 0));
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

    const int listW = juce::jmax (1, libraryViewport->getMaximumVisibleWidth());
    const int listH = libraryList->layoutContent (listW);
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
    if (all.isEmpty())
        return;
    g.setColour (juce::Colour (0xff161618));
    g.fillRoundedRectangle (all.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (all.toFloat().reduced (0.5f), 8.0f, 1.0f);
    for (size_t i = 0; i < baseSegmentAreas.size(); ++i)
    {
        const auto area = baseSegmentAreas[i];
        const bool selected = kBaseSegs[i] == base;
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
        g.drawText (baseLabel (kBaseSegs[i]), area, juce::Justification::centred, false);
    }
}

void QuilloGroovePanel::paintOverChildren (juce::Graphics& g)
{
    if (! helpCard.isVisible())
        quillo::ui::ToolEnableToggle::paintDisabledVeil (g, *this, enabled);
}

void QuilloGroovePanel::ScrollContent::paint (juce::Graphics& g)
{
    if (! panel.seedArea.isEmpty() && panel.humanizeKnob.value >= 1)
    {
        g.setFont (uiFont (10.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (TRANS ("Seed") + " " + juce::String::toHexString ((int) (panel.seed & 0xffffu)).paddedLeft ('0', 4).toUpperCase(),
                    panel.seedArea, juce::Justification::centred, false);
    }
    const auto area = panel.libraryHeaderArea;
    if (area.isEmpty())
        return;
    const auto part = area.withRight (juce::jmax (area.getX(), panel.presetsButton.getX() - 6));
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (TRANS ("Groove Library"), part, juce::Justification::centredLeft, true);
    const auto preset = panel.toolSettings.getGroovePreset();
    const auto& name = preset.name;
    const bool dirty = preset.dirty;
    if (name.isEmpty() && ! dirty)
        return;
    g.setFont (uiFont (11.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText ((name.isNotEmpty() ? name : TRANS ("(unsaved)")) + (dirty ? " *" : ""), part, juce::Justification::centredRight, true);
}
