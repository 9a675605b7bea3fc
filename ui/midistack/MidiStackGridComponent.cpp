#include "ui/midistack/MidiStackGridComponent.h"

#include "app/log/QuilloLog.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "ui/midistack/AdapterControllerLink.h"
#include "ui/midistack/GridLearnOverlay.h"
#include "ui/midistack/GridCellDragRender.h"
#include "ui/midistack/GridDrops.h"
#include "ui/midistack/GridFollowMarks.h"
#include "ui/midistack/GridLibraryJobs.h"
#include "ui/midistack/GridVariationJobs.h"
#include "ui/midistack/GridTransformThumbs.h"
#include "core/algorithms/MasterAlgorithmFactory.h"
#include "ui/midistack/GridMenus.h"
#include "ui/midistack/GridRowHeaderPainter.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "app/activity/QuilloActivity.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "master/libraryops/LibraryOperations.h"
#include "ui/fileops/Reveal.h"
#include "ui/midistack/GridCellPainter.h"
#include "ui/midistack/GridPalette.h"
#include "ui/toolkit/FeatureIcons.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolHelpText.h"

#include <QuilloBinaryData.h>

#include <cmath>

using quillo::ui::uiFont;

int64_t cellPatternKey (const MidiStack::Cell& cell)
{
    if (cell.dbId > 0)
        return cell.dbId;
    if (cell.filePath.isEmpty())
        return -1;
    const auto h = (int64_t) cell.filePath.hashCode64();
    if (h == 0)
        return -1;
    // The most negative hash has no positive counterpart; keep it negative.
    return h == std::numeric_limits<int64_t>::min() ? h : -std::llabs (h);
}

namespace
{
int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

juce::Path chordFitIcon (juce::Rectangle<float> r)
{
    juce::Path p;
    auto at = [r] (float u, float v) { return juce::Point<float> (r.getX() + u / 24.0f * r.getWidth(), r.getY() + v / 24.0f * r.getHeight()); };
    const float d = 5.0f / 24.0f * r.getWidth();
    for (auto c : { at (6.0f, 6.0f), at (18.0f, 18.0f) })
        p.addEllipse (c.x - d / 2.0f, c.y - d / 2.0f, d, d);
    p.startNewSubPath (at (6.0f, 8.5f));
    p.lineTo (at (6.0f, 12.0f));
    p.quadraticTo (at (6.0f, 18.0f), at (12.0f, 18.0f));
    p.lineTo (at (15.5f, 18.0f));
    return p;
}

juce::Path keyShiftIcon (juce::Rectangle<float> r)
{
    juce::Path p;
    auto at = [r] (float u, float v) { return juce::Point<float> (r.getX() + u / 24.0f * r.getWidth(), r.getY() + v / 24.0f * r.getHeight()); };
    p.startNewSubPath (at (3, 8));
    p.lineTo (at (7, 4));
    p.lineTo (at (11, 8));
    p.startNewSubPath (at (7, 4));
    p.lineTo (at (7, 16));
    p.startNewSubPath (at (21, 16));
    p.lineTo (at (17, 20));
    p.lineTo (at (13, 16));
    p.startNewSubPath (at (17, 20));
    p.lineTo (at (17, 8));
    return p;
}

bool fileIsLoadable (const juce::String& path)
{
    const juce::File file (path);
    return file.existsAsFile();
}
} // namespace

MidiStackGridComponent::MidiStackGridComponent (quillo::ui::GridPort& g, quillo::ui::ToolSettingsPort& t,
                                                quillo::ui::LibraryPort& l, quillo::ui::OutputPort& o, NotePatternCache& cache,
                                                GridControllerLink* controllerLink, Clock clockToUse)
    : grid (g),
      toolSettings (t),
      library (l),
      output (o),
      patternCache (cache),
      controller (controllerLink),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); })),
      algorithmManager (createAlgorithmManagerWithMasterAlgorithms()),
      variationService (std::make_shared<MidiStackVariationService> (algorithmManager)),
      destroyedFlag (std::make_shared<std::atomic<bool>> (false))
{
    if (controller == nullptr)
        if (auto* adapter = output.getMidiInputAdapter())
        {
            ownedController = std::make_unique<AdapterControllerLink> (*adapter);
            controller = ownedController.get();
        }
    setWantsKeyboardFocus (true);
    setMenuButton.onClick = [this]
    {
        if (onShowSetMenu)
            onShowSetMenu();
    };

    chordFitLaf = std::make_unique<StackToolButtonLAF>();
    chordFitLaf->iconFunction = chordFitIcon;
    chordFitLaf->labelFunction = [] { return TRANS ("Chord Fit"); };
    chordFitButton.setLookAndFeel (chordFitLaf.get());
    chordFitButton.setClickingTogglesState (false);
    chordFitButton.setTooltip (TRANS ("Toggle MidiStack Chord Fit: maps non-anchor melodic rows to the nearest chord tone from the selected progression."));
    chordFitButton.onClick = [this] { chordFitClicked(); };

    keyShiftLaf = std::make_unique<StackToolButtonLAF>();
    keyShiftLaf->iconFunction = keyShiftIcon;
    keyShiftLaf->labelFunction = [this] { return keyShiftButtonLabel(); };
    keyShiftLaf->active = keyShiftOn();
    keyShiftButton.setLookAndFeel (keyShiftLaf.get());
    keyShiftButton.setClickingTogglesState (false);
    keyShiftButton.setTooltip (TRANS ("Toggle Key Shift: transposes MidiStack cells and the browser preview into the target key."));
    keyShiftButton.onClick = [this] { keyShiftClicked(); };

    setMenuButton.setButtonText (TRANS ("Set Menu"));
    setMenuButton.setTooltip (TRANS ("Set menu actions"));
    midiControllerButton.setButtonText (TRANS ("MIDI-Controller"));
    midiControllerButton.setEnabled (true);
    midiControllerButton.onClick = [this]
    {
        if (onShowMidiController)
            onShowMidiController();
    };

    addAndMakeVisible (setMenuButton);
    addAndMakeVisible (chordFitButton);
    addChildComponent (keyShiftButton);
    addAndMakeVisible (midiControllerButton);

    const auto help = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::MidiStack);
    helpButton.setTooltip (TRANS ("Help"));
    helpButton.setTitle (help.title);
    helpButton.onClick = [this]
    {
        const auto content = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::MidiStack);
        helpCard.setContent (content.title, content.intro, content.items);
        helpCard.setBounds (getLocalBounds());
        helpCard.show();
    };
    addAndMakeVisible (helpButton);
    addChildComponent (helpCard);

    snapshot = grid.getMidiStackGridSnapshot();
    liveReceiverCount = grid.getLiveReceiverChoices().size();
    paintSignature = computeSignature();

    trashIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::icon_trash_png, QuilloBinaryData::icon_trash_pngSize);
    similarIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::button_similar_file_png,
                                                   QuilloBinaryData::button_similar_file_pngSize);

    for (auto& flag : rowVariationCancelFlags)
        flag = std::make_shared<std::atomic<bool>> (false);

    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    grid.setOnStackChordFitChanged ([safe]
    {
        if (safe == nullptr)
            return;
        safe->updateChordFitButton();
        safe->transformInputSignature = safe->computeTransformInputSignature();
        safe->regenerateTransformThumbnails();
        safe->repaint();
    });
    updateChordFitButton();
    snapshot = grid.getMidiStackGridSnapshot();
    transformInputSignature = computeTransformInputSignature();
    regenerateTransformThumbnails();

    if (controller != nullptr)
        controller->addLearnListener (
            this, [safe]
            {
                if (safe != nullptr)
                    safe->repaint();
            },
            [safe]
            {
                if (safe != nullptr)
                    safe->learnModeChanged();
            });

    startTimer (33);
}

MidiStackGridComponent::~MidiStackGridComponent()
{
    grid.setOnStackChordFitChanged (nullptr);
    chordFitButton.setLookAndFeel (nullptr);
    keyShiftButton.setLookAndFeel (nullptr);
    if (controller != nullptr)
        controller->removeLearnListener (this);
    destroyedFlag->store (true);
    stopTimer();
    for (auto& flag : rowVariationCancelFlags)
        if (flag != nullptr)
            flag->store (true);
    if (rowLabelEditor != nullptr)
    {
        rowLabelEditor->onReturnKey = nullptr;
        rowLabelEditor->onEscapeKey = nullptr;
        rowLabelEditor->onFocusLost = nullptr;
    }
}

void MidiStackGridComponent::learnModeChanged()
{
    layoutToolbar();
    repaint();
    if (learnModeOn())
    {
        if (isShowing())
            grabKeyboardFocus();
        return;
    }
    exitLearnPillHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
bool MidiStackGridComponent::learnModeOn() const { return controller != nullptr && controller->isLearnModeOn(); }

bool MidiStackGridComponent::stackChordFitOn() const { return grid.isStackChordFitEnabled(); }

bool MidiStackGridComponent::keyShiftOn() const { return toolSettings.getKeyShiftConfig().enabled; }

void MidiStackGridComponent::updateChordFitButton()
{
    const bool on = stackChordFitOn();
    chordFitLaf->active = on;
    chordFitButton.setToggleState (on, juce::dontSendNotification);
    chordFitButton.repaint();
}

void MidiStackGridComponent::chordFitClicked()
{
    grid.setStackChordFitEnabled (! stackChordFitOn());
    updateChordFitButton();
}

void MidiStackGridComponent::keyShiftClicked()
{
    if (onKeyShiftToggled)
        onKeyShiftToggled (! keyShiftOn());
    refreshKeyShiftButton();
    if (const auto signature = computeTransformInputSignature(); signature != transformInputSignature)
    {
        transformInputSignature = signature;
        regenerateTransformThumbnails();
    }
}

void MidiStackGridComponent::flashCell (int row, int column)
{
    flashRow = row;
    flashColumn = column;
    flashStartMs = now();
    repaint();
}

//==== Geometry with the processor's state ====================================
GridGeometry::RowOutput MidiStackGridComponent::rowOutput (int row) const
{
    GridGeometry::RowOutput out;
    out.onSynth = rowEffectiveGmTarget (row);
    for (const auto& [id, routedRow] : grid.getRoutingSnapshot())
        if (routedRow == row && id.isNotEmpty())
            out.receiverRouted = true;
    return out;
}

bool MidiStackGridComponent::rowEffectiveGmTarget (int row) const
{
    if (row < 0 || row >= 4)
        return false;
    return grid.getRowGmMirror (row);
}

juce::Rectangle<int> MidiStackGridComponent::getChordFitPillBounds (int r) const
{
    return geometry().chordFitPillBounds (r, stackChordFitOn());
}

std::vector<GridGeometry::OutSeg> MidiStackGridComponent::getRowOutputSegments (int r) const
{
    // The live Receivers as of the last refresh: hover and hit tests never wait on the registry lock.
    const bool offered = liveReceiverCount > 0 || rowOutput (r).receiverRouted;
    return geometry().rowOutputSegments (r, offered);
}

juce::Rectangle<int> MidiStackGridComponent::getRowChannelReadoutBounds (int r) const
{
    return geometry().rowChannelReadoutBounds (r, rowOutput (r));
}

juce::Rectangle<int> MidiStackGridComponent::getRowReceiverDetailBounds (int r) const
{
    return geometry().rowReceiverDetailBounds (r, rowOutput (r));
}

juce::Rectangle<int> MidiStackGridComponent::getRowTrashButtonBounds (int r) const
{
    return geometry().rowTrashButtonBounds (r, rowOutput (r));
}

juce::Rectangle<int> MidiStackGridComponent::getCellKeyShiftToggleBounds (int r, int c) const
{
    if (r < 0 || r >= 4 || c < 0 || c >= 4)
        return {};
    return geometry().cellKeyShiftToggleBounds (r, c, keyShiftOn(), snapshot.cells[(size_t) r][(size_t) c].state);
}

juce::Rectangle<int> MidiStackGridComponent::getSetMenuButtonBounds() const
{
    const int tw = textWidth (uiFont (13.0f), setMenuButton.getButtonText());
    return { 18, geometry().toolbarH() / 2 - 11, std::max (44, tw) + 28, 30 };
}

juce::Rectangle<int> MidiStackGridComponent::getExitLearnPillBounds() const
{
    if (! learnModeOn())
        return {};
    const int tw = textWidth (uiFont (11.0f, juce::Font::bold), TRANS ("Exit Learn"));
    const int bh = std::min (28, std::max (0, getHeight() - 8));
    return { getSetMenuButtonBounds().getX(), 4 + (bh - 22) / 2, std::max (60, tw) + 36, 22 };
}

void MidiStackGridComponent::resized()
{
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    layoutToolbar();
}

void MidiStackGridComponent::layoutToolbar()
{
    const auto g = geometry();
    const int iw = std::max (0, getWidth() - 16);
    const auto s = getSetMenuButtonBounds();
    setMenuButton.setBounds (s);
    setMenuButton.setVisible (! learnModeOn());
    const int cursor = std::min (s.getRight() + 8, iw + 8);
    helpButton.setBounds (std::max (getWidth(), 28) - 28, 6, 22, 22);
    int avail = std::max (0, iw + 8 - cursor);
    avail = std::max (0, avail - 34);

    const int bw = std::max (44, textWidth (uiFont (13.0f), midiControllerButton.getButtonText())) + 28;
    const int m = std::min (bw, avail);
    midiControllerButton.setBounds (cursor + avail - m + (m - bw) / 2, 4 + (g.toolbarH() - 30) / 2, bw, 30);
    avail -= m;
    avail -= std::min (8, avail);

    const bool chordFitShown = avail > 95;
    chordFitButton.setVisible (chordFitShown);
    if (chordFitShown)
    {
        chordFitButton.setBounds (cursor + avail - 96, g.toolbarH() / 2 - 8, 96, 24);
        avail = std::max (0, avail - 104);
    }

    const int kw = textWidth (uiFont (10.5f, juce::Font::bold), keyShiftButtonLabel());
    const bool keyShiftShown = chordFitShown && avail >= kw + 40;
    keyShiftButton.setVisible (keyShiftShown);
    if (keyShiftShown)
        keyShiftButton.setBounds (cursor + avail - kw - 40, g.toolbarH() / 2 - 8, kw + 40, 24);
}

juce::String MidiStackGridComponent::translatedStackRowName (int row)
{
    switch (row)
    {
        case 0: return TRANS ("Drums");
        case 1: return TRANS ("Bass");
        case 2: return TRANS ("Harmony");
        case 3: return TRANS ("Melody");
        default: return {};
    }
}

juce::String MidiStackGridComponent::fittedStackRows (int anchorRow)
{
    juce::StringArray rows;
    if (anchorRow != 1)
        rows.add (TRANS ("Bass"));
    if (anchorRow != 3)
        rows.add (TRANS ("Melody"));
    return rows.joinIntoString (" + ");
}

juce::String MidiStackGridComponent::followPeriodText (int bars)
{
    if (bars == 0)
        return TRANS ("after one pass");
    if (bars == 1)
        return TRANS ("every bar");
    return TRANS ("every %d bars").replace ("%d", juce::String (bars));
}

//==== Tool buttons and the undo point ========================================
juce::String MidiStackGridComponent::keyShiftButtonLabel() const
{
    const auto config = toolSettings.getKeyShiftConfig();
    if (! config.enabled)
        return TRANS ("Key Shift");
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::String scale;
    if (config.scaleType == "major")
        scale = " maj";
    else if (config.scaleType == "minor")
        scale = " min";
    else
        scale = " " + config.scaleType;
    return TRANS ("Key Shift: ") + names[std::clamp ((int) config.targetRoot, 0, 11)] + scale;
}

void MidiStackGridComponent::refreshKeyShiftButton()
{
    if (keyShiftLaf != nullptr)
        keyShiftLaf->active = keyShiftOn();
    keyShiftButtonText = keyShiftButtonLabel();
    layoutToolbar();
    keyShiftButton.repaint();
    repaint();
}

void MidiStackGridComponent::pushStackUndoWithOverlays()
{
    grid.pushUndoSnapshot();
    undoRerollInfo = rerollInfo;
}

//==== Refresh ================================================================
juce::String MidiStackGridComponent::computeSignature() const
{
    juce::String s;
    s.preallocateBytes (1024);
    s << "set=" << grid.getMidiStackSetName() << (grid.isMidiStackSetModified() ? "*" : "") << "|";
    s << "mode=" << (output.isReceiverOutput() ? "1" : output.isDirectOutput() ? "2" : "0") << "|";
    const auto follow = grid.getStackFollowView();
    s << "follow=" << (follow.enabled ? "1" : "0") << follow.mode << ":" << follow.periodBars << ":"
      << (follow.locked ? "1" : "0") << (follow.active ? "1" : "0") << ":" << follow.nextColumn << ",";
    for (int r = 0; r < 4; ++r)
        s << follow.nextColumns[(size_t) r] << (r < 3 ? "," : "");
    s << "|routing=";
    const auto routing = grid.getRoutingSnapshot();
    for (const auto& [id, row] : routing)
        s << id << ":" << row << ",";
    s << "|live=";
    for (const auto& choice : grid.getLiveReceiverChoices())
        s << choice.uuid << ":" << choice.name << ":" << choice.slot << ",";
    s << "|";
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = snapshot.rows[(size_t) r];
        juce::String receiver;
        for (const auto& [id, routedRow] : routing)
            if (routedRow == r && id.isNotEmpty() && receiver.isEmpty())
                receiver = id;
        s << row.label << ":" << row.channel << ":" << (row.muted ? "1" : "0") << (row.soloed ? "1" : "0")
          << (row.effectivelyMuted ? "1" : "0") << ":" << row.systemSynthInstrument << ":" << row.activeVariation << ":"
          << (row.playing ? "1" : "0") << ":" << (row.playingAfterLaunch ? "1" : "0") << ":"
          << (rowEffectiveGmTarget (r) ? "1" : "0") << ":" << receiver << "|";
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = snapshot.cells[(size_t) r][(size_t) c];
            const auto display = grid.getStackKeyShiftCellDisplay (r, c);
            s << cell.state << "," << cellPatternKey (cell) << "," << (cell.fileMissing ? "1" : "0") << ","
              << cell.octaveOffset << "," << (int) display.status << "," << display.targetText << ";";
        }
    }
    return s;
}

void MidiStackGridComponent::refresh()
{
    snapshot = grid.getMidiStackGridSnapshot();
    liveReceiverCount = grid.getLiveReceiverChoices().size();

    if (isShowing())
    {
        juce::String requestSignature;
        for (const auto& row : snapshot.cells)
            for (const auto& cell : row)
                requestSignature << cell.state << "," << cellPatternKey (cell) << ";";
        // A cleared cache has a new generation: its patterns are asked for again.
        const int generation = patternCache.getGeneration();
        const bool changed = ! patternRequestsValid || requestSignature != patternRequestSignature;
        const bool cacheCleared = generation != patternCacheGeneration;
        patternRequestsValid = true;
        patternRequestSignature = requestSignature;
        patternCacheGeneration = generation;
        if (changed || cacheCleared)
            issuePatternRequests();
    }
    else
    {
        patternRequestsValid = false;
    }

    if (const auto signature = computeTransformInputSignature(); signature != transformInputSignature)
    {
        transformInputSignature = signature;
        regenerateTransformThumbnails();
    }

    const int lastRow = hoverOutputRow, lastSegment = hoverOutputSegment;
    hoverOutputRow = hoverOutputSegment = -1;
    if (isMouseOver (false))
    {
        const auto pos = getMouseXYRelative();
        for (int r = 0; r < 4 && hoverOutputRow < 0; ++r)
        {
            const auto segments = getRowOutputSegments (r);
            for (size_t i = 0; i < segments.size(); ++i)
                if (segments[i].bounds.contains (pos))
                {
                    hoverOutputRow = r;
                    hoverOutputSegment = (int) i;
                }
        }
    }
    if (lastRow != hoverOutputRow || lastSegment != hoverOutputSegment)
        repaint();

    auto signature = computeSignature();
    if (signature != paintSignature)
    {
        paintSignature = std::move (signature);
        repaint();
    }

    const auto label = keyShiftButtonLabel();
    if (label != keyShiftButtonText)
        refreshKeyShiftButton();
}

void MidiStackGridComponent::issuePatternRequests()
{
    for (const auto& row : snapshot.cells)
        for (const auto& cell : row)
        {
            if (cell.state == 0 || cell.filePath.isEmpty() || ! fileIsLoadable (cell.filePath))
                continue;
            const juce::File file (cell.filePath);
            patternCache.request (cellPatternKey (cell), cell.filePath, file.getLastModificationTime().toMilliseconds());
        }
}

void MidiStackGridComponent::refreshAfterMutation()
{
    refresh();
    pruneSelectedCells();
    repaint();
}

void MidiStackGridComponent::pruneSelectedCells()
{
    for (auto it = selectedCells.begin(); it != selectedCells.end();)
    {
        const auto [r, c] = *it;
        const bool keep = r >= 0 && r < 4 && c >= 0 && c < 4 && snapshot.cells[(size_t) r][(size_t) c].state != 0;
        it = keep ? std::next (it) : selectedCells.erase (it);
    }
}

const NotePattern* MidiStackGridComponent::getCellDisplayPattern (int row, int column, NotePattern& scratch) const
{
    if (row < 0 || row >= 4 || column < 0 || column >= 4)
        return nullptr;
    const auto& cell = snapshot.cells[(size_t) row][(size_t) column];
    if (cell.filePath.isEmpty())
        return nullptr;
    if (const auto& transformed = transformThumbnails[(size_t) row][(size_t) column];
        transformed != nullptr && (stackChordFitOn() || keyShiftOn()))
        return transformed.get();
    const auto* pattern = patternCache.getReady (cellPatternKey (cell));
    if (pattern == nullptr)
        return nullptr;
    if (cell.loopLenBeats <= 0.0)
        return pattern;
    scratch = cropPatternToRegion (*pattern, cell.loopStartBeats, cell.loopStartBeats + cell.loopLenBeats);
    return &scratch;
}

void MidiStackGridComponent::clearCellOverlays()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            suggestionEntries[(size_t) r][(size_t) c] = {};
            resetSimilarEntry (r, c);
        }
    for (int c = 0; c < 4; ++c)
        dropColumnFill (c);
    rerollInfo.clear();
}

void MidiStackGridComponent::clearTransientState()
{
    for (auto& flag : rowVariationCancelFlags)
    {
        if (flag != nullptr)
            flag->store (true);
        flag = std::make_shared<std::atomic<bool>> (false);
    }
    clearCellOverlays();
    selectedCells.clear();
    hoverCell = pressedCell = { -1, -1 };
    hoverPart = 0;
    pressedOnDragHandle = cellDragStarted = gridClearHovered = false;
    rowClearHovered = {};
    animatingLastTick = false;
    skipOverwriteRowConfirm = false;
    repaint();
}

void MidiStackGridComponent::visibilityChanged()
{
    if (isShowing() || ! helpCard.isVisible())
        return;
    helpCard.setVisible (false);
    if (auto* previous = helpCard.focusReturn.getComponent())
        if (previous->isShowing() && previous->getWantsKeyboardFocus() && previous->isEnabled())
            previous->grabKeyboardFocus();
    helpCard.focusReturn = nullptr;
}

//==== The 33 ms tick ==========================================================
void MidiStackGridComponent::timerCallback()
{
    bool playing = false;
    for (const auto& info : grid.getGridPlaybackInfo())
        playing = playing || info.playing;
    bool pending = false;
    for (const auto& row : snapshot.rows)
        pending = pending || row.playingAfterLaunch;
    const bool learning = learnModeOn();
    bool flashing = false;
    if (flashRow != -2)
    {
        flashing = now() - flashStartMs < 300.0;
        if (! flashing)
            flashRow = -2;
    }
    bool filling = false;
    for (bool busy : columnFillBusy)
        filling = filling || busy;
    const bool countdown = grid.getStackFollowView().progress.valid;

    if (playing || pending || learning || flashing || filling || animatingLastTick || countdown || followActiveLastTick)
        repaint();

    if (controller != nullptr && GridPadLights::isAvailable (*controller))
        GridPadLights::send (*controller,
                             GridPadLights::compute (controller->copyNoteMappings(), grid.getMidiStackGridSnapshot()));

    animatingLastTick = filling || flashing || learning || pending || playing;
    followActiveLastTick = countdown;
}

//==== Painting ================================================================
void MidiStackGridComponent::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const double t = now();
    g.fillAll (juce::Colour (0xff1e1e1e));
    paintTitle (g, geo);
    paintCornerBar (g, geo);
    paintColumnHeads (g, geo, t);
    const auto playback = grid.getGridPlaybackInfo();
    const double ppq = grid.getClockPpq();
    for (int r = 0; r < 4; ++r)
    {
        paintRowHeader (g, { 8, geo.rowY (r), 178, geo.rowH() }, r);
        for (int c = 0; c < 4; ++c)
        {
            const auto area = geo.cell (r, c);
            paintCell (g, area, r, c, playback[(size_t) r], ppq);
            if (selectedCells.count ({ r, c }) != 0)
            {
                g.setColour (juce::Colour (0xfff0d46a));
                g.drawRoundedRectangle (area.toFloat().reduced (2.0f), 3.0f, 2.0f);
                g.setColour (juce::Colour (0x38f0d46a));
                g.drawRoundedRectangle (area.toFloat().reduced (4.0f), 3.0f, 1.0f);
            }
            if (hoverCell == std::make_pair (r, c))
            {
                g.setColour (GridPalette::atAlpha (GridPalette::rowAccentColour (r), 0xe6));
                g.drawRoundedRectangle (area.toFloat().reduced (1.0f), 3.0f, 2.0f);
            }
        }
    }
    paintFollowMarks (g, geo);
    paintFlash (g, geo, t);
    paintLearnTargets (g, geo, t);
}

void MidiStackGridComponent::paintCell (juce::Graphics& g, juce::Rectangle<int> area, int row, int column,
                                        const quillo::master::RowPlayhead& rowInfo, double transportPpq)
{
    if (row < 0 || row >= 4 || column < 0 || column >= 4 || area.isEmpty())
        return;
    GridCellPainter::Inputs in;
    in.row = row;
    in.column = column;
    in.cell = snapshot.cells[(size_t) row][(size_t) column];
    in.rowState = snapshot.rows[(size_t) row];
    in.playback = rowInfo;
    in.transportPpq = transportPpq;
    in.clockFlag = grid.isInternalClockActive();
    in.hovered = hoverCell == std::make_pair (row, column);
    const auto geo = geometry();
    in.controls = { geo.cellPlayButtonBounds (row, column),    geo.cellDragHandleBounds (row, column),
                    geo.cellDeleteButtonBounds (row, column),  geo.cellMagnifierBounds (row, column),
                    geo.cellBottomBarBounds (row, column),     geo.cellOctaveDownBounds (row, column),
                    geo.cellOctaveUpBounds (row, column),      geo.cellSimilarButtonBounds (row, column),
                    getCellKeyShiftToggleBounds (row, column), geo.suggestionCycleBounds (row, column),
                    geo.suggestionDeleteBounds (row, column) };
    in.hoverPart = hoverPart;
    in.similarIcon = &similarIcon;
    NotePattern scratch;
    in.pattern = in.cell.state != 0 ? getCellDisplayPattern (row, column, scratch) : nullptr;
    in.patternLoading = in.cell.state != 0 && in.pattern == nullptr && patternCache.getEntryState (cellPatternKey (in.cell)) == 1;
    if (in.cell.state == 1 || in.cell.state == 2)
        in.keyShift = grid.getStackKeyShiftCellDisplay (row, column);
    in.nowMs = now();
    GridCellPainter::paintCell (g, area, in);
}

void MidiStackGridComponent::paintFollowMarks (juce::Graphics& g, const GridGeometry& geo)
{
    using namespace GridPalette;
    const auto follow = grid.getStackFollowView();
    if (! follow.active || follow.locked)
        return;
    if (follow.mode == 0 && follow.nextColumn >= 0)
    {
        bool played = false;
        for (const auto& row : snapshot.rows)
            played = played || row.liveColumn == follow.nextColumn;
        const auto head = geo.columnHeadBounds (follow.nextColumn).toFloat();
        if (! played && ! head.isEmpty())
            GridFollowMarks::paintNextColumnHead (g, head, follow.progress);
    }
    for (int r = 0; r < 4; ++r)
    {
        const int next = follow.nextColumns[(size_t) r];
        if (next >= 0 && snapshot.rows[(size_t) r].pendingColumn < 0)
        {
            g.setColour (atAlpha (kFollowAmber, 0xd9));
            drawDashedRect (g, geo.cell (r, next).toFloat().reduced (1.5f));
        }
        const int playingColumn = snapshot.rows[(size_t) r].liveColumn;
        if (follow.mode == 1 && playingColumn >= 0 && hoverCell != std::make_pair (r, playingColumn))
        {
            const auto cell = geo.cell (r, playingColumn);
            FeatureIcons::paintFollowRandom (g, juce::Rectangle<float> ((float) cell.getRight() - 14.0f, (float) cell.getY() + 3.0f, 11.0f, 11.0f),
                                             atAlpha (kFollowAmber, 0xd9));
        }
    }
    if (follow.mode == 1 && follow.progress.valid)
    {
        std::array<bool, 4> playingColumns {};
        for (const auto& row : snapshot.rows)
            if (row.playing && row.liveColumn >= 0 && row.liveColumn < 4)
                playingColumns[(size_t) row.liveColumn] = true;
        GridFollowMarks::paintRandomProgress (g, geo, playingColumns, follow.progress);
    }
}

MidiStackGridComponent::ShownTitle MidiStackGridComponent::shownSetTitle() const
{
    auto name = grid.getMidiStackSetName();
    if (name.isEmpty())
        name = TRANS ("(please give the baby a name)");
    ShownTitle shown;
    shown.modified = grid.isMidiStackSetModified();
    if (shown.modified)
        name << " *";
    const int x0 = learnModeOn() ? getExitLearnPillBounds().getRight() + 10 : getSetMenuButtonBounds().getRight() + 8;
    const auto& limiter = keyShiftButton.isVisible() ? (const juce::Component&) keyShiftButton
                          : chordFitButton.isVisible() ? (const juce::Component&) chordFitButton
                                                       : (const juce::Component&) midiControllerButton;
    const int limit = limiter.getX() - 10;
    shown.area = { x0, 4, std::max (limit, x0) - x0, geometry().toolbarH() };
    shown.text = titleThatFits (name, uiFont (13.0f, juce::Font::bold), shown.area.getWidth());
    return shown;
}

juce::String MidiStackGridComponent::titleThatFits (const juce::String& title, const juce::Font& font, int room)
{
    if (font.getStringWidthFloat (title) <= (float) room)
        return title;
    // A title cut inside its first word tells nothing.
    const auto firstWord = title.trim().upToFirstOccurrenceOf (" ", false, false);
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    if (font.getStringWidthFloat (firstWord + ellipsis) > (float) room)
        return {};
    auto shown = title.trimEnd();
    while (shown.length() > firstWord.length() && font.getStringWidthFloat (shown.trimEnd() + ellipsis) > (float) room)
        shown = shown.dropLastCharacters (1);
    return shown.trimEnd() == title.trimEnd() ? title : shown.trimEnd() + ellipsis;
}

void MidiStackGridComponent::paintTitle (juce::Graphics& g, const GridGeometry&)
{
    const auto shown = shownSetTitle();
    if (shown.text.isEmpty())
        return;
    g.setColour (shown.modified ? juce::Colour (0xffe0a040) : GridPalette::kTextSecondary);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (shown.text, shown.area, juce::Justification::centredLeft, false);
}

void MidiStackGridComponent::paintCornerBar (juce::Graphics& g, const GridGeometry& geo)
{
    using namespace GridPalette;
    const int rem = std::max (getHeight() - 8, 0) - geo.toolbarH();
    const int btnH = std::min (rem, 28);
    const int yb = geo.toolbarH() + 4 + (std::min (rem, 30) - btnH) / 2;
    const float fb = (float) yb;

    g.setColour (atAlpha (kStopNeutral, 0x26));
    g.fillRoundedRectangle (8.0f, fb, 34.0f, (float) btnH, 4.0f);
    g.setColour (atAlpha (kStopNeutral, 0x8c));
    g.drawRoundedRectangle (8.5f, fb + 0.5f, 33.0f, (float) std::max (btnH - 1, 0), 4.0f, 1.0f);
    g.setColour (kStopNeutral);
    g.fillRect (20.0f, fb + (float) btnH / 2.0f - 5.0f, 10.0f, 10.0f);

    if (grid.hasLoadedStackCells() && trashIcon.isValid())
    {
        g.setColour (atAlpha (kStopNeutral, gridClearHovered ? 0x52 : 0x26));
        g.fillRoundedRectangle (46.0f, fb, 34.0f, (float) btnH, 4.0f);
        g.setColour (gridClearHovered ? juce::Colour (0xffc85050) : atAlpha (kStopNeutral, 0x8c));
        g.drawRoundedRectangle (46.5f, fb + 0.5f, 33.0f, (float) std::max (btnH - 1, 0), 4.0f, gridClearHovered ? 1.5f : 1.0f);
        g.setOpacity (gridClearHovered ? 0.95f : 0.65f);
        g.drawImageWithin (trashIcon, 50, yb + 4, 26, std::max (btnH, 8) - 8,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        g.setOpacity (1.0f);
    }

    if (rem > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (84, yb + 4, 1, btnH - 8);

        const auto routing = grid.getRoutingSnapshot();
        bool unassigned = false;
        for (int r = 0; r < 4 && ! unassigned; ++r)
            unassigned = ! rowOutput (r).onSynth && ! rowOutput (r).receiverRouted;
        const auto base = ! grid.getLiveReceiverChoices().isEmpty() && unassigned ? kAccent : kStopNeutral;
        g.setColour (atAlpha (base, autoAssignHovered ? 0x52 : 0x26));
        g.fillRoundedRectangle (89.0f, fb, 34.0f, (float) btnH, 4.0f);
        g.setColour (atAlpha (autoAssignHovered ? kAccent : base, 0xd9));
        g.drawRoundedRectangle (89.5f, fb + 0.5f, 33.0f, (float) std::max (btnH - 1, 0), 4.0f, autoAssignHovered ? 1.5f : 1.0f);
        g.setColour (autoAssignHovered ? kAccent : atAlpha (base, 0xcc));
        g.fillPath (FeatureIcons::autoAssign ({ 89.0f, fb, 34.0f, (float) btnH }));
    }
    paintFollowButton (g, yb, btnH, rem);
}

void MidiStackGridComponent::paintFollowButton (juce::Graphics& g, int yb, int btnH, int rem)
{
    using namespace GridPalette;
    const auto follow = grid.getStackFollowView();
    const double a = follow.locked ? 0.35 : 1.0;
    const bool active = follow.enabled && ! follow.locked;
    const auto base = active ? kFollowAmber : kStopNeutral;
    const double fill = active ? (follow.active ? 0.28 : 0.16) : 0.15;
    const double outline = active ? (follow.active ? 0.85 : 0.75) : 0.55;
    const float fb = (float) yb, bh = (float) btnH;
    g.setColour (withAlphaFraction (base, fill * a));
    g.fillRoundedRectangle (131.0f, fb, rem > 0 ? 46.0f : 34.0f, bh, 4.0f);
    g.setColour (withAlphaFraction (base, outline * a));
    g.drawRoundedRectangle (131.5f, fb + 0.5f, 45.0f, bh - 1.0f, 4.0f, 1.0f);
    g.setColour (withAlphaFraction (base, 0.35 * a));
    g.fillRect (165.0f, fb + 1.0f, 1.0f, bh - 2.0f);

    auto ic = base.withMultipliedAlpha ((float) a);
    const juce::Rectangle<float> icon (134.0f, fb + bh / 2.0f - 7.0f, 14.0f, 14.0f);
    if (follow.mode == 1)
        FeatureIcons::paintFollowRandom (g, icon, ic);
    else
    {
        const float u = 14.0f / 80.0f;
        const float alphas[] = { 1.0f, 0.7f, 0.5f, 0.35f };
        const float xs[] = { 5.0f, 23.5f, 42.0f, 60.5f };
        for (int i = 0; i < 4; ++i)
        {
            g.setColour (ic.withMultipliedAlpha (alphas[i]));
            g.fillRoundedRectangle (icon.getX() + xs[i] * u, icon.getY() + 10.0f * u, 15.0f * u, 25.0f * u, 3.0f * u);
        }
        juce::Path back;
        auto at = [&] (float x, float y) { return juce::Point<float> (icon.getX() + x * u, icon.getY() + y * u); };
        back.startNewSubPath (at (68, 45));
        back.lineTo (at (68, 58));
        back.quadraticTo (at (68, 67), at (59, 67));
        back.lineTo (at (16, 67));
        back.startNewSubPath (at (25, 57));
        back.lineTo (at (13, 67));
        back.lineTo (at (25, 77));
        g.setColour (ic);
        g.strokePath (back, juce::PathStrokeType (7.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    g.setColour (ic);
    g.setFont (uiFont (10.0f, juce::Font::bold));
    const auto period = follow.periodBars == 0 ? juce::String (juce::CharPointer_UTF8 ("1\xc3\x97")) : juce::String (follow.periodBars);
    g.drawText (period, 149, yb, 13, btnH, juce::Justification::centred, false);
    const float yc = fb + bh / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (168.0f, yc - 1.5f, 174.0f, yc - 1.5f, 171.0f, yc + 2.0f);
    g.fillPath (arrow);
}

void MidiStackGridComponent::paintColumnHeads (juce::Graphics& g, const GridGeometry& geo, double nowMs)
{
    using namespace GridPalette;
    const double p = launchPulse (nowMs);
    for (int c = 0; c < 4; ++c)
    {
        bool playingHere = false, pendingHere = false;
        for (const auto& row : snapshot.rows)
            playingHere = playingHere || (row.playing && row.liveColumn == c);
        if (! playingHere)
            for (const auto& row : snapshot.rows)
                pendingHere = pendingHere || (row.pendingScope == 2 && row.pendingColumn == c);
        const auto colour = playingHere || pendingHere ? juce::Colour (0xffd9b94a) : kPlayAccent;
        const double fill = playingHere ? 0.28 : pendingHere ? 0.1 + 0.2 * p : 0.1;
        const double outline = playingHere ? 0.85 : pendingHere ? 0.4 + 0.45 * p : 0.35;
        const auto head = geo.columnHeadBounds (c).toFloat();
        if (head.isEmpty())
            continue;
        g.setColour (withAlphaFraction (colour, fill));
        g.fillRoundedRectangle (head, 4.0f);
        g.setColour (withAlphaFraction (colour, outline));
        g.drawRoundedRectangle (head.reduced (0.5f), 4.0f, 1.0f);
        const float cx = head.getX() + (float) (int) (head.getWidth() / 2.0f), cy = head.getY() + 13.0f;
        if (playingHere)
        {
            g.setColour (colour);
            g.fillRect (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
        }
        else
        {
            juce::Path triangle;
            triangle.addTriangle (cx - 5.0f, cy - 6.0f, cx - 5.0f, cy + 6.0f, cx + 6.0f, cy);
            g.setColour (pendingHere ? withAlphaFraction (colour, 0.55 + 0.45 * p) : colour);
            g.fillPath (triangle);
        }
        paintFillButton (g, geo.columnFillBounds (c), c, p);
    }
}

void MidiStackGridComponent::paintFillButton (juce::Graphics& g, juce::Rectangle<int> button, int c, double pulse)
{
    using namespace GridPalette;
    if (button.isEmpty())
        return;
    bool suggestions = false, hasEmpty = false;
    for (int r = 0; r < 4; ++r)
    {
        suggestions = suggestions || suggestionEntries[(size_t) r][(size_t) c].active;
        hasEmpty = hasEmpty || snapshot.cells[(size_t) r][(size_t) c].state == 0;
    }
    const bool busy = columnFillBusy[(size_t) c];
    const auto fc = suggestions && ! busy ? juce::Colour (0xfff0d46a) : kPlayAccent;
    const auto area = button.toFloat();
    const auto frame = juce::Rectangle<float> (area.getX() + 0.5f, area.getY() + 0.5f, 19.0f, 25.0f);
    const float cx = area.getX() + 10.0f, cy = area.getY() + 13.0f;
    if (busy)
    {
        g.setColour (withAlphaFraction (fc, 0.1 + 0.18 * pulse));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (withAlphaFraction (fc, 0.45 + 0.45 * pulse));
        g.drawRoundedRectangle (frame, 4.0f, 1.0f);
        const float radius = 2.0f + 1.4f * (float) pulse;
        g.setColour (withAlphaFraction (fc, 0.55 + 0.45 * pulse));
        g.fillEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f);
        return;
    }
    const double dim = suggestions || hasEmpty ? 1.0 : 0.3;
    g.setColour (withAlphaFraction (fc, suggestions ? 0.22 : 0.08 * dim));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (withAlphaFraction (fc, suggestions ? 0.75 : 0.3 * dim));
    g.drawRoundedRectangle (frame, 4.0f, 1.0f);
    if (! suggestions && ! hasEmpty)
        return;
    g.setColour (fc);
    if (suggestions)
    {
        g.drawLine (cx - 4.0f, cy - 4.0f, cx + 4.0f, cy + 4.0f, 1.6f);
        g.drawLine (cx + 4.0f, cy - 4.0f, cx - 4.0f, cy + 4.0f, 1.6f);
        return;
    }
    g.drawLine (cx, cy - 5.0f, cx, cy + 4.0f, 1.6f);
    juce::Path head;
    head.addTriangle (cx - 4.0f, cy + 1.0f, cx + 4.0f, cy + 1.0f, cx, cy + 6.0f);
    g.fillPath (head);
}

void MidiStackGridComponent::paintFlash (juce::Graphics& g, const GridGeometry& geo, double nowMs)
{
    const double elapsed = nowMs - flashStartMs;
    if (flashRow == -2 || elapsed >= 300.0 || flashColumn < 0 || flashColumn >= 4)
        return;
    const double k = 1.0 - elapsed / 300.0;
    const juce::Colour orange (0xffff8c00);
    for (int r = 0; r < 4; ++r)
    {
        const bool hit = flashRow == -1 ? snapshot.cells[(size_t) r][(size_t) flashColumn].state != 0 : flashRow == r;
        if (! hit)
            continue;
        const auto cell = geo.cell (r, flashColumn).toFloat();
        g.setColour (GridPalette::withAlphaFraction (orange, 0.25 * k));
        g.fillRoundedRectangle (cell, 4.0f);
        g.setColour (GridPalette::withAlphaFraction (orange, 0.8 * k));
        g.drawRoundedRectangle (cell.reduced (1.0f), 3.0f, 2.0f);
    }
}

//==== Row headers and learn marks ==============================================
void MidiStackGridComponent::paintRowHeader (juce::Graphics& g, juce::Rectangle<int> header, int row)
{
    GridRowHeaderPainter::Inputs in;
    in.row = row;
    in.header = header;
    if (row >= 0 && row < 4)
        in.rowState = snapshot.rows[(size_t) row];
    in.hasCells = rowHasCells (row);
    in.mute = getRowMuteBounds (row);
    in.varTile = getRowVariationsTileBounds (row);
    in.target = getRowTargetBounds (row);
    in.onSynth = rowEffectiveGmTarget (row);
    if (! in.target.isEmpty())
    {
        const auto choices = grid.getLiveReceiverChoices();
        for (const auto& choice : choices)
            receiverLabelCache[choice.uuid] = receiverChoiceLabel (choice);
        in.routedUuid = GridRowRouting::routedReceiver (grid.getRoutingSnapshot(), row);
        in.liveReceivers = choices.size();
        if (in.routedUuid.isNotEmpty())
            if (const auto found = receiverLabelCache.find (in.routedUuid); found != receiverLabelCache.end())
                in.routedLabel = found->second;
        in.segments = getRowOutputSegments (row);
        if (hoverOutputRow == row)
            in.hoverSegment = hoverOutputSegment;
    }
    in.detail = getRowTargetDetailBounds (row);
    in.channelPill = getRowChannelPillBounds (row, &in.channelText);
    in.channelPillHovered = hoverChannelPillRow == row;
    in.receiverDetail = getRowReceiverDetailBounds (row);
    if (! in.receiverDetail.isEmpty())
    {
        const auto routed = GridRowRouting::routedReceiver (grid.getRoutingSnapshot(), row);
        for (const auto& choice : grid.getLiveReceiverChoices())
            in.routedLive = in.routedLive || choice.uuid == routed;
    }
    in.trash = getRowTrashButtonBounds (row);
    in.clearHovered = isRowClearHovered (row);
    in.trashIcon = &trashIcon;
    in.chordFitOn = stackChordFitOn();
    in.chordFitPill = getChordFitPillBounds (row);
    in.resolvedAnchorRow = resolvedAnchorRow;
    in.selectedAnchorRow = grid.getStackChordFitAnchorRow();
    in.anchorStateKnown = anchorStateKnown;
    in.anchorHasChords = anchorHasChords;
    GridRowHeaderPainter::paint (g, in);
}

void MidiStackGridComponent::paintLearnTargets (juce::Graphics& g, const GridGeometry& geo, double nowMs)
{
    if (! learnModeOn())
        return;
    const auto learn = controller->getLearnState();
    for (const auto& t : GridLearnOverlay::targetAreas (geo))
    {
        if (t.area.getWidth() <= 0 || t.area.getHeight() <= 0)
            continue;
        const auto badge = controller->getBadgeForTarget (t.target.actionType, t.target.row, t.target.column);
        GridLearnOverlay::paintLearnOverlay (g, t.area.toFloat(), GridLearnOverlay::stateFor (learn, t.target, badge),
                                             t.showBadge ? badge : juce::String(), t.corner, nowMs);
    }
}

void MidiStackGridComponent::paintOverChildren (juce::Graphics& g)
{
    if (helpCard.isVisible() || ! learnModeOn())
        return;
    GridLearnOverlay::paintExitLearnPill (g, getExitLearnPillBounds(), exitLearnPillHovered);
}

//==== One loaded cell ==========================================================
bool MidiStackGridComponent::cellFilled (int row, int column) const
{
    return row >= 0 && row < 4 && column >= 0 && column < 4 && snapshot.cells[(size_t) row][(size_t) column].state != 0;
}

bool MidiStackGridComponent::rowHasCells (int row) const
{
    for (int c = 0; c < 4; ++c)
        if (cellFilled (row, c))
            return true;
    return false;
}

void MidiStackGridComponent::toggleCellPlayback (int row, int column)
{
    if ((unsigned) row >= 4u || (unsigned) column >= 4u)
        return;
    const auto info = grid.getGridPlaybackInfo()[(size_t) row];
    const double position = grid.getClockPpq();
    // A launch still waiting for its position is launched again, not stopped.
    const bool stops = info.playing && snapshot.rows[(size_t) row].liveColumn == column && position >= info.launchPpq;
    const auto where = "row=" + juce::String (row) + " col=" + juce::String (column);
    if (stops)
    {
        QuilloLog::write ("Grid: cell-stop " + where);
        grid.stopRow (row);
    }
    else
    {
        QuilloLog::write ("Grid: cell-play " + where);
        grid.playStackCell (row, column);
    }
    refresh();
}

void MidiStackGridComponent::openCellInLargePreview (int row, int column)
{
    if ((unsigned) row >= 4u || (unsigned) column >= 4u || ! onOpenLargePreview)
        return;
    const auto cell = snapshot.cells[(size_t) row][(size_t) column];
    if (cell.state != 1 || cell.filePath.isEmpty())
        return;
    const juce::File file (cell.filePath);
    NotePattern scratch;
    if (const auto* pattern = getCellDisplayPattern (row, column, scratch))
    {
        const double length = cell.snappedTicks > 0.0 ? cell.snappedTicks / 480.0 : pattern->lastNoteEndBeats;
        onOpenLargePreview (*pattern, file, file.getFileNameWithoutExtension(), row, column, length);
        return;
    }
    if (! file.existsAsFile())
        return;
    patternCache.request (cellPatternKey (cell), cell.filePath, file.getLastModificationTime().toMilliseconds());
    QuilloLog::write ("Grid Lupe: pattern pending, requested thumb row=" + juce::String (row) + " col=" + juce::String (column));
}

//==== Column suggestions ======================================================
namespace
{
bool inGrid (int row, int column)
{
    return (unsigned) row < 4u && (unsigned) column < 4u;
}
juce::String at (int row, int column)
{
    return "row=" + juce::String (row) + " col=" + juce::String (column);
}
} // namespace

void MidiStackGridComponent::changedByJob()
{
    refresh();
    pruneSelectedCells();
    repaint();
}

void MidiStackGridComponent::dropColumnFill (int column)
{
    ++columnFillGeneration[(size_t) column];
    columnFillBusy[(size_t) column] = false;
}

void MidiStackGridComponent::autoFillColumn (int column)
{
    if (! inGrid (0, column))
        return;
    QuilloLog::write ("Grid click: column-fill col=" + juce::String (column));
    auto plan = quillo::ui::gridjobs::planColumnFill (grid.getMidiStackGridSnapshot(), column);
    const int generation = ++columnFillGeneration[(size_t) column];
    columnFillBusy[(size_t) column] = true;
    repaint();
    quillo::ui::gridjobs::startColumnFill (destroyedFlag, library.getDatabaseFile(), std::move (plan), suggestionRotationPick,
                                           [this, column, generation] (const auto& results)
                                           { columnFillDone (column, generation, results); });
}

void MidiStackGridComponent::columnFillDone (int column, int generation,
                                             const std::optional<std::array<std::vector<QuilloDatabase::SuggestionRecord>, 4>>& results)
{
    if (destroyedFlag->load() || generation != columnFillGeneration[(size_t) column])
        return;
    columnFillBusy[(size_t) column] = false;
    if (! results.has_value())
    {
        repaint();
        return;
    }
    const auto fresh = grid.getMidiStackGridSnapshot();
    for (int r = 0; r < 4; ++r)
    {
        const auto& list = (*results)[(size_t) r];
        if (list.empty() || fresh.cells[(size_t) r][(size_t) column].state != MidiStack::Cell::Empty)
            continue;
        const int chosen = quillo::ui::gridjobs::firstUnusedName (list, fresh, r, column);
        suggestionEntries[(size_t) r][(size_t) column] = { list, chosen, true };
        grid.setStackSuggestionCell (r, column, list[(size_t) chosen]);
    }
    changedByJob();
}

void MidiStackGridComponent::clearColumnSuggestions (int column)
{
    if (! inGrid (0, column))
        return;
    QuilloLog::write ("Grid click: column-fill-clear col=" + juce::String (column));
    ++columnFillGeneration[(size_t) column];
    for (int r = 0; r < 4; ++r)
    {
        auto& entry = suggestionEntries[(size_t) r][(size_t) column];
        if (entry.active)
            grid.clearStackCell (r, column);
        entry = {};
    }
    changedByJob();
}

void MidiStackGridComponent::acceptSuggestion (int row, int column)
{
    if (! inGrid (row, column))
        return;
    const auto cell = snapshot.cells[(size_t) row][(size_t) column];
    if (cell.state != MidiStack::Cell::Suggestion)
        return;
    QuilloLog::write ("Grid suggestion: accept " + at (row, column));
    suggestionEntries[(size_t) row][(size_t) column] = {};
    grid.loadFileIntoGridCell (row, column, juce::File (cell.filePath), cell.dbId, cell.tempo, cell.key, 0.0, 0.0);
    changedByJob();
}

void MidiStackGridComponent::cycleSuggestion (int row, int column)
{
    if (! inGrid (row, column))
        return;
    auto& entry = suggestionEntries[(size_t) row][(size_t) column];
    if (! entry.active || entry.suggestions.empty())
        return;
    entry.index = (entry.index + 1) % (int) entry.suggestions.size();
    QuilloLog::write ("Grid suggestion: cycle " + at (row, column) + " index=" + juce::String (entry.index));
    grid.setStackSuggestionCell (row, column, entry.suggestions[(size_t) entry.index]);
    changedByJob();
}

void MidiStackGridComponent::rejectSuggestion (int row, int column)
{
    if (! inGrid (row, column))
        return;
    QuilloLog::write ("Grid suggestion: reject " + at (row, column));
    suggestionEntries[(size_t) row][(size_t) column] = {};
    grid.clearStackCell (row, column);
    changedByJob();
}

//==== Similar files ===========================================================
void MidiStackGridComponent::resetSimilarEntry (int row, int column)
{
    // The generation runs on, so an answer to a query from before the reset never matches.
    auto& entry = similarEntries[(size_t) row][(size_t) column];
    const int generation = entry.generation + 1;
    entry = {};
    entry.generation = generation;
}

void MidiStackGridComponent::advanceSimilarCell (int row, int column)
{
    if (! inGrid (row, column))
        return;
    auto& entry = similarEntries[(size_t) row][(size_t) column];
    if (entry.ready && ! entry.candidates.empty())
    {
        std::set<int64_t> taken;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                const auto& cell = snapshot.cells[(size_t) r][(size_t) c];
                if ((r != row || c != column) && cell.state == MidiStack::Cell::Filled && cell.dbId > 0)
                    taken.insert (cell.dbId);
            }
        const int n = (int) entry.candidates.size();
        for (int k = 1; k <= n; ++k)
        {
            const int i = (entry.index + k) % n;
            const auto& candidate = entry.candidates[(size_t) i];
            if (candidate.id == entry.sourceId || taken.count (candidate.id) > 0
                || ! quillo::ui::gridjobs::usableFile (candidate.filePath))
                continue;
            entry.index = i;
            entry.currentId = candidate.id;
            QuilloLog::write ("Grid similar: load " + at (row, column) + " index=" + juce::String (i));
            grid.loadDroppedFileIntoCell (row, column, juce::File (candidate.filePath), candidate.id, 0.0, 0.0);
            changedByJob();
            return;
        }
        QuilloLog::write ("Grid similar: no valid candidate " + at (row, column));
        return;
    }
    if (entry.busy)
        return;
    const auto& cell = snapshot.cells[(size_t) row][(size_t) column];
    if (cell.state != MidiStack::Cell::Filled || (cell.dbId <= 0 && cell.tempo <= 0))
        return;
    const int generation = ++entry.generation;
    entry.busy = true;
    entry.ready = false;
    entry.sourceId = entry.currentId = cell.dbId;
    entry.sourcePath = cell.filePath;
    quillo::ui::gridjobs::SimilarQuery query { row, cell.tempo, cell.key, cell.dbId, {} };
    for (const auto& cells : snapshot.cells)
        for (const auto& each : cells)
            if (each.dbId > 0)
                query.excluded.push_back (each.dbId);
    quillo::ui::gridjobs::startSimilarQuery (destroyedFlag, library.getDatabaseFile(), std::move (query),
                                             [this, row, column, generation] (const auto& list)
                                             { similarQueryDone (row, column, generation, list); });
}

void MidiStackGridComponent::similarQueryDone (int row, int column, int generation,
                                               const std::optional<std::vector<QuilloDatabase::SuggestionRecord>>& list)
{
    auto& entry = similarEntries[(size_t) row][(size_t) column];
    if (destroyedFlag->load() || generation != entry.generation)
        return;
    refresh();
    const auto& cell = snapshot.cells[(size_t) row][(size_t) column];
    if (! list.has_value() || cell.state != MidiStack::Cell::Filled || cell.filePath != entry.sourcePath)
    {
        entry.busy = false;
        return;
    }
    entry.busy = false;
    entry.candidates = *list;
    entry.index = 0;
    entry.ready = ! list->empty();
    if (list->empty())
    {
        QuilloLog::write ("Grid similar: no candidates " + at (row, column));
        return;
    }
    QuilloLog::write ("Grid similar: candidates " + at (row, column) + " count=" + juce::String ((int) list->size()));
    advanceSimilarCell (row, column);
}

//==== Transform thumbnails ====================================================
quillo::master::AnchorResolution MidiStackGridComponent::resolveAnchorForSnapshot() const
{
    const bool columnScope = snapshot.columnLaunch && snapshot.playingColumn >= 0;
    return grid.resolveStackChordFitAnchor (columnScope, columnScope ? snapshot.playingColumn : -1);
}

juce::String MidiStackGridComponent::computeTransformInputSignature() const
{
    const bool chordFit = stackChordFitOn();
    const auto keyShift = toolSettings.getKeyShiftConfig();
    if (! chordFit && ! keyShift.enabled)
        return "off";
    juce::String s;
    if (chordFit)
    {
        const auto anchor = resolveAnchorForSnapshot();
        s << "s=" << grid.getStackChordFitAnchorRow() << ":a=" << (anchor.found ? anchor.row : -1) << ":"
          << (anchor.found ? anchor.cell.filePath : juce::String()) << ":c"
          << (snapshot.columnLaunch ? snapshot.playingColumn : -1) << "|";
    }
    if (keyShift.enabled)
        s << "k=" << keyShift.algorithm << ":" << keyShift.targetRoot << ":" << keyShift.scaleType << ":"
          << keyShift.foreignNotesMode << ":" << keyShift.transposeScaleMode << "|";
    s << "g=" << patternCache.getGeneration() << "|";
    for (const auto& row : snapshot.cells)
        for (const auto& cell : row)
            s << (cell.state == 0 || cell.fileMissing ? (int64_t) 0 : cellPatternKey (cell)) << "," << cell.key << ","
              << (cell.keyShiftEnabled ? "1" : "0") << ";";
    return s;
}

void MidiStackGridComponent::regenerateTransformThumbnails()
{
    for (auto& row : transformThumbnails)
        for (auto& pattern : row)
            pattern.reset();
    if (transformCancelFlag != nullptr)
        transformCancelFlag->store (true);
    const int generation = ++transformGeneration;
    transformWorkerRunning = false;
    repaint();
    if (onCellDisplayPatternsChanged)
        onCellDisplayPatternsChanged();

    const bool chordFit = stackChordFitOn();
    if (! chordFit && ! keyShiftOn())
        return;
    auto anchor = chordFit ? resolveAnchorForSnapshot() : quillo::master::AnchorResolution {};
    anchor.found = chordFit && anchor.found;
    resolvedAnchorRow = anchor.found ? anchor.row : -1;
    anchorHasChords = false;
    anchorStateKnown = ! anchor.found;

    std::vector<quillo::ui::gridjobs::TransformCell> cells;
    for (int r = 1; r < 4; ++r)
    {
        const bool fit = anchor.found && r != 2 && r != anchor.row;
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = snapshot.cells[(size_t) r][(size_t) c];
            if (cell.state == 0 || cell.filePath.isEmpty() || cell.fileMissing)
                continue;
            const auto modelCell = grid.getStackCell (r, c);
            const auto params = grid.computeStackKeyShiftParamsForRow (r, modelCell);
            if (params.enabled || fit)
                cells.push_back ({ r, c, cell, params, fit });
        }
    }
    if (cells.empty() && ! anchor.found)
        return;
    transformCancelFlag = std::make_shared<std::atomic<bool>> (false);
    transformWorkerRunning = true;
    quillo::ui::gridjobs::startTransforms (transformCancelFlag, destroyedFlag, std::move (cells), std::move (anchor),
                                           [this, generation] (quillo::ui::gridjobs::TransformRun run)
                                           {
                                               if ((! stackChordFitOn() && ! keyShiftOn()) || generation != transformGeneration.load())
                                                   return;
                                               transformWorkerRunning = false;
                                               resolvedAnchorRow = run.anchorRow;
                                               anchorHasChords = run.anchorHasChords;
                                               anchorStateKnown = true;
                                               for (auto& result : run.results)
                                                   transformThumbnails[(size_t) result.row][(size_t) result.column] = std::move (result.pattern);
                                               QuilloLog::write ("MidiStack transform thumbs: applied " + juce::String ((int) run.results.size())
                                                                 + " cell(s), keyShift=" + (keyShiftOn() ? "1" : "0")
                                                                 + " chordFit=" + (stackChordFitOn() ? "1" : "0"));
                                               repaint();
                                               if (onCellDisplayPatternsChanged)
                                                   onCellDisplayPatternsChanged();
                                           });
}

//==== Row variations and re-roll ==============================================
void MidiStackGridComponent::startRowVariations (int row)
{
    if (! inGrid (row, 0))
        return;
    QuilloLog::write ("Grid: row variations requested row=" + juce::String (row));
    const auto fresh = grid.getMidiStackGridSnapshot();
    quillo::ui::gridjobs::RowJob job;
    RowSeedPlanner::Filled filled {};
    std::array<juce::String, 4> paths;
    for (int c = 0; c < 4; ++c)
    {
        const auto& cell = fresh.cells[(size_t) row][(size_t) c];
        filled[(size_t) c] = cell.state != MidiStack::Cell::Empty;
        paths[(size_t) c] = cell.filePath;
        job.tempos[(size_t) c] = cell.tempo;
        job.keys[(size_t) c] = cell.key;
        job.loops[(size_t) c] = quillo::ui::gridjobs::cellLoopRegion (cell);
    }
    resetRowJobs (row);
    const int run = rowVariationRuns[(size_t) row]++;
    job.task = buildRowVariationTask (row, filled, paths, run, rowVariationMode[(size_t) row]);
    if (job.task.plan.empty())
        return;
    pushStackUndoWithOverlays();
    quillo::ui::gridjobs::startRowJob (variationService, destroyedFlag, rowVariationCancelFlags[(size_t) row], std::move (job),
                                       [this, row] (const auto& cell) { generatedCellArrived (row, cell); });
}

void MidiStackGridComponent::generatedCellArrived (int row, const quillo::ui::gridjobs::GeneratedCell& cell)
{
    if (cell.success && cell.outputPath.isNotEmpty())
    {
        grid.loadGeneratedVariationIntoCell (row, cell.column, juce::File (cell.outputPath), cell.tempo, cell.key,
                                                  cell.loop.start, cell.loop.length, {});
        rerollInfo[{ row, cell.column }] = { cell.sourcePath, cell.algorithmId, cell.variantIndex, cell.seed };
    }
    changedByJob();
}

void MidiStackGridComponent::rerollCell (int row, int column)
{
    const auto found = rerollInfo.find ({ row, column });
    if (found == rerollInfo.end() || found->second.sourcePath.isEmpty() || found->second.algorithmId.isEmpty())
        return;
    auto& info = found->second;
    ++info.seed;
    resetRowJobs (row);
    const auto cell = grid.getMidiStackGridSnapshot().cells[(size_t) row][(size_t) column];
    quillo::ui::gridjobs::GeneratedCell request;
    request.column = column;
    request.tempo = cell.tempo;
    request.key = cell.key;
    request.loop = quillo::ui::gridjobs::cellLoopRegion (cell);
    request.sourcePath = info.sourcePath;
    request.algorithmId = info.algorithmId;
    request.variantIndex = info.variantIndex;
    request.seed = info.seed;
    quillo::ui::gridjobs::startReroll (algorithmManager, destroyedFlag, rowVariationCancelFlags[(size_t) row], std::move (request),
                                       [this, row] (const auto& done) { generatedCellArrived (row, done); });
}

//==== Hover ===================================================================
void MidiStackGridComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const auto geo = geometry();
    const bool pill = learnModeOn() && getExitLearnPillBounds().contains (p);
    if (pill != exitLearnPillHovered)
    {
        exitLearnPillHovered = pill;
        repaint();
    }
    const auto before = std::make_tuple (hoverCell, hoverPart, gridClearHovered, autoAssignHovered, followButtonHover,
                                         rowClearHovered, hoverOutputRow, hoverOutputSegment, hoverChannelPillRow);

    gridClearHovered = geo.gridTrashButtonBounds().contains (p) && grid.hasLoadedStackCells();
    autoAssignHovered = geo.autoAssignButtonBounds().contains (p);
    followButtonHover = geo.followToggleBounds().contains (p) ? 1 : geo.followArrowBounds().contains (p) ? 2 : 0;

    // Pills, clear buttons and output segments all lie inside their row's header.
    int headerRow = -1;
    for (int r = 0; r < 4 && headerRow < 0; ++r)
        if (geo.rowHeader (r).contains (p))
            headerRow = r;
    hoverChannelPillRow = headerRow >= 0 && getRowChannelPillBounds (headerRow).contains (p) ? headerRow : -1;

    hoverCell = { -1, -1 };
    hoverPart = body;
    if (const auto [r, c] = getCellAt (p); cellFilled (r, c))
    {
        hoverCell = { r, c };
        const int state = snapshot.cells[(size_t) r][(size_t) c].state;
        if (state == 3)
            hoverPart = geo.suggestionDeleteBounds (r, c).contains (p)  ? remove
                        : geo.suggestionCycleBounds (r, c).contains (p) ? similar
                                                                          : body;
        else
        {
            const std::pair<juce::Rectangle<int>, int> parts[] = {
                { geo.cellPlayButtonBounds (r, c), play },       { geo.cellDragHandleBounds (r, c), dragHandle },
                { geo.cellDeleteButtonBounds (r, c), remove },   { geo.cellMagnifierBounds (r, c), magnifier },
                { geo.cellOctaveDownBounds (r, c), octaveDown }, { geo.cellOctaveUpBounds (r, c), octaveUp },
                { getCellKeyShiftToggleBounds (r, c), keyShift }, { geo.cellSimilarButtonBounds (r, c), similar },
            };
            for (const auto& [rect, part] : parts)
                if (rect.contains (p))
                {
                    hoverPart = part;
                    break;
                }
        }
    }
    for (int r = 0; r < 4; ++r)
        rowClearHovered[(size_t) r] = r == headerRow && rowHasCells (r) && getRowTrashButtonBounds (r).contains (p);
    if (headerRow >= 0)
        recomputeOutputHover (p);
    else
        hoverOutputRow = hoverOutputSegment = -1;

    bool hand = gridClearHovered || autoAssignHovered || followButtonHover != 0 || exitLearnPillHovered
                || hoverOutputSegment >= 0 || hoverChannelPillRow >= 0;
    for (bool hovered : rowClearHovered)
        hand = hand || hovered;
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (before != std::make_tuple (hoverCell, hoverPart, gridClearHovered, autoAssignHovered, followButtonHover, rowClearHovered,
                                   hoverOutputRow, hoverOutputSegment, hoverChannelPillRow))
        repaint();
}

void MidiStackGridComponent::recomputeOutputHover (juce::Point<int> p)
{
    hoverOutputRow = hoverOutputSegment = -1;
    for (int r = 0; r < 4 && hoverOutputRow < 0; ++r)
    {
        const auto segments = getRowOutputSegments (r);
        for (size_t i = 0; i < segments.size(); ++i)
            if (segments[i].bounds.contains (p))
            {
                hoverOutputRow = r;
                hoverOutputSegment = (int) i;
                break;
            }
    }
}

void MidiStackGridComponent::mouseExit (const juce::MouseEvent&)
{
    bool any = hoverCell != std::make_pair (-1, -1) || hoverPart != body || exitLearnPillHovered || gridClearHovered
               || autoAssignHovered || followButtonHover != 0 || hoverChannelPillRow >= 0 || hoverOutputRow >= 0
               || hoverOutputSegment >= 0;
    for (bool hovered : rowClearHovered)
        any = any || hovered;
    hoverCell = { -1, -1 };
    hoverPart = body;
    exitLearnPillHovered = gridClearHovered = autoAssignHovered = false;
    rowClearHovered = {};
    followButtonHover = 0;
    hoverChannelPillRow = hoverOutputRow = hoverOutputSegment = -1;
    if (any)
        repaint();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==== Presses =================================================================
void MidiStackGridComponent::mouseDown (const juce::MouseEvent& e)
{
    if (isShowing())
        grabKeyboardFocus();
    pressedCell = { -1, -1 };
    pressedOnDragHandle = cellDragStarted = false;
    const auto p = e.getPosition();
    const auto geo = geometry();

    if (learnModeOn())
    {
        learnPress (e);
        return;
    }
    if (e.mods.isPopupMenu())
    {
        const auto [row, column] = getCellAt (p);
        if (row >= 0)
            showCellMenu (row, column, e.getScreenPosition());
        return;
    }

    for (int r = 0; r < 4; ++r)
    {
        bool handled = false;
        rowHeaderPress (r, p, handled);
        if (handled)
            return;
    }

    if (grid.hasLoadedStackCells() && geo.gridTrashButtonBounds().contains (p))
    {
        clearGridFromButton();
        return;
    }
    if (geo.autoAssignButtonBounds().contains (p))
    {
        QuilloLog::write ("Grid click: auto-assign receivers");
        autoAssignAllRows();
        return;
    }
    if (geo.followToggleBounds().contains (p))
    {
        const auto view = grid.getStackFollowView();
        if (view.enabled)
            grid.setStackFollowEnabled (false);
        else if (! view.locked)
            grid.setStackFollowEnabled (true);
        repaint();
        return;
    }
    if (geo.followArrowBounds().contains (p))
    {
        showFollowMenu();
        return;
    }
    if (geo.cornerArea().contains (p))
    {
        QuilloLog::write ("Grid click: STOP");
        stopEverything();
        return;
    }
    if (geo.headBand().contains (p))
    {
        for (int c = 0; c < 4; ++c)
        {
            if (geo.columnFillArea (c).contains (p))
            {
                bool suggestions = false, hasEmpty = false;
                for (int r = 0; r < 4; ++r)
                {
                    suggestions = suggestions || suggestionEntries[(size_t) r][(size_t) c].active;
                    hasEmpty = hasEmpty || ! cellFilled (r, c);
                }
                if (suggestions)
                    clearColumnSuggestions (c);
                else if (hasEmpty)
                    autoFillColumn (c);
                refresh();
                return;
            }
            if (geo.columnPlayArea (c).contains (p))
            {
                bool playing = false;
                for (const auto& row : snapshot.rows)
                    playing = playing || (row.playing && row.liveColumn == c);
                if (playing)
                {
                    QuilloLog::write ("Grid click: column-stop col=" + juce::String (c));
                    grid.stopStackColumn (c);
                }
                else
                {
                    QuilloLog::write ("Grid click: column-play col=" + juce::String (c));
                    grid.playStackColumn (c);
                }
                refresh();
                return;
            }
        }
        QuilloLog::write ("Grid click: header ignored");
        return;
    }

    const auto [r, c] = getCellAt (p);
    if (! cellFilled (r, c))
    {
        if (! selectedCells.empty())
        {
            selectedCells.clear();
            repaint();
        }
        QuilloLog::write ("Grid click: empty/no-op at " + juce::String (p.x) + ", " + juce::String (p.y));
        return;
    }
    cellPress (e, r, c);
}

void MidiStackGridComponent::learnPress (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (getExitLearnPillBounds().contains (p))
    {
        controller->exitLearnMode();
        repaint();
        return;
    }
    const auto target = geometry().learnTargetAt (p);
    if (! target.isValid())
        return;
    if (e.mods.isPopupMenu())
    {
        showLearnContextMenu (target.actionType, target.row, target.column, e.getScreenPosition());
        return;
    }
    const auto learn = controller->getLearnState();
    if (learn.learning && learn.actionType == target.actionType && learn.row == target.row && learn.column == target.column)
        controller->cancelLearning();
    else
        controller->startLearning (target.actionType, target.row, target.column);
    repaint();
}

void MidiStackGridComponent::rowHeaderPress (int row, juce::Point<int> p, bool& handled)
{
    handled = true;
    const auto& rowState = snapshot.rows[(size_t) row];
    if (stackChordFitOn() && getChordFitPillBounds (row).contains (p))
    {
        if (row == 0 || ! rowHasCells (row))
            return;
        pushStackUndoWithOverlays();
        grid.setStackChordFitAnchorRow (grid.getStackChordFitAnchorRow() == row ? -1 : row);
        refresh();
        return;
    }
    if (getRowMuteBounds (row).contains (p))
    {
        grid.setStackRowMuted (row, ! rowState.muted);
        refresh();
        return;
    }
    if (geometry().rowSoloBounds (row).contains (p))
    {
        grid.setStackRowSoloed (row, ! rowState.soloed);
        refresh();
        return;
    }
    if (getRowTargetBounds (row).contains (p))
    {
        for (const auto& segment : getRowOutputSegments (row))
            if (segment.bounds.contains (p))
            {
                setRowOutputFromSegment (row, segment.kind);
                break;
            }
        return;
    }
    if (rowEffectiveGmTarget (row) && getRowTargetDetailBounds (row).contains (p))
    {
        showInstrumentMenu (row);
        return;
    }
    if (getRowChannelPillBounds (row).contains (p))
    {
        showChannelMenu (row);
        return;
    }
    if (getRowVariationsTileBounds (row).contains (p))
    {
        if (rowHasCells (row))
            askOverwriteRow (row);
        return;
    }
    if (rowHasCells (row) && getRowTrashButtonBounds (row).contains (p))
    {
        clearRowFromButton (row);
        return;
    }
    handled = false;
}

void MidiStackGridComponent::setRowOutputFromSegment (int row, int kind)
{
    if (kind == 0)
    {
        grid.setRowTarget (row, {});
        GridRowRouting::fireRowTargetActivity (row, "none", {});
        refresh();
    }
    else if (kind == 1)
    {
        grid.setRowGmTarget (row);
        GridRowRouting::fireRowTargetActivity (row, "gm", {});
        refresh();
    }
    else if (kind == 2)
    {
        const auto remembered = rowEffectiveGmTarget (row) ? grid.resolveRememberedRowTarget (row) : juce::String();
        if (remembered.isNotEmpty())
        {
            grid.setRowTarget (row, remembered);
            GridRowRouting::fireRowTargetActivity (row, "receiver", remembered);
            refresh();
        }
        else if (! grid.getLiveReceiverChoices().isEmpty())
        {
            showReceiverPickMenu (row);
        }
    }
}

void MidiStackGridComponent::cellPress (const juce::MouseEvent& e, int r, int c)
{
    const auto geo = geometry();
    const auto p = e.getPosition();
    const auto& cell = snapshot.cells[(size_t) r][(size_t) c];
    if (cell.state == MidiStack::Cell::Suggestion)
    {
        if (geo.suggestionCycleBounds (r, c).contains (p))
            return cycleSuggestion (r, c);
        if (geo.suggestionDeleteBounds (r, c).contains (p))
            return rejectSuggestion (r, c);
        return acceptSuggestion (r, c);
    }
    if (cell.state == 1)
    {
        if (geo.cellPlayButtonBounds (r, c).contains (p))
            return toggleCellPlayback (r, c);
        if (geo.cellDragHandleBounds (r, c).contains (p))
        {
            pressedCell = { r, c };
            pressedOnDragHandle = true;
            return;
        }
        if (geo.cellDeleteButtonBounds (r, c).contains (p))
        {
            pushStackUndoWithOverlays();
            grid.clearStackCell (r, c);
            refreshAfterMutation();
            return;
        }
        if (geo.cellMagnifierBounds (r, c).contains (p))
            return openCellInLargePreview (r, c);
        for (const auto& [rect, delta] : { std::make_pair (geo.cellOctaveDownBounds (r, c), -1),
                                           std::make_pair (geo.cellOctaveUpBounds (r, c), 1) })
            if (rect.contains (p))
            {
                pushStackUndoWithOverlays();
                grid.setStackCellOctave (r, c, delta);
                refresh();
                return;
            }
        if (getCellKeyShiftToggleBounds (r, c).contains (p))
        {
            pushStackUndoWithOverlays();
            grid.setStackCellKeyShiftEnabled (r, c, ! cell.keyShiftEnabled);
            refresh();
            return;
        }
        if (geo.cellSimilarButtonBounds (r, c).contains (p))
            return advanceSimilarCell (r, c);
        if (geo.cellBottomBarBounds (r, c).contains (p))
            return;
    }
    pressedCell = { r, c };
    pressedOnDragHandle = geo.cellDragHandleBounds (r, c).contains (p);
    if (e.mods.isCommandDown())
    {
        if (selectedCells.erase ({ r, c }) == 0)
            selectedCells.insert ({ r, c });
        repaint();
        return;
    }
    selectedCells = { { r, c } };
    grid.selectStackRowActiveVariation (r, c);
    QuilloLog::write ("Grid click: cell-select row=" + juce::String (r) + " col=" + juce::String (c));
    refresh();
}

void MidiStackGridComponent::askOverwriteRow (int row)
{
    const auto fresh = grid.getMidiStackGridSnapshot();
    bool allFull = true;
    for (const auto& cell : fresh.cells[(size_t) row])
        allFull = allFull && cell.state != 0;
    if (! allFull || skipOverwriteRowConfirm)
        return startRowVariations (row);
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    quillo::ui::QuilloMessageDialog::showOkCancelWithCheckbox (
        this, TRANS ("Overwrite Row"), TRANS ("Generate variations for all cells in this row?\nExisting files will be replaced."),
        TRANS ("Generate"), TRANS ("Cancel"), TRANS ("Don't ask again this session"), false, nullptr,
        [safe, flag = destroyedFlag, row] (bool ok, bool ticked)
        {
            if (flag->load() || safe == nullptr)
                return;
            if (ticked)
                safe->skipOverwriteRowConfirm = true;
            if (ok)
                safe->startRowVariations (row);
        });
}

void MidiStackGridComponent::resetRowJobs (int row)
{
    auto& flag = rowVariationCancelFlags[(size_t) row];
    if (flag != nullptr)
        flag->store (true);
    flag = std::make_shared<std::atomic<bool>> (false);
}

void MidiStackGridComponent::clearRowFromButton (int row)
{
    pushStackUndoWithOverlays();
    resetRowJobs (row);
    for (int c = 0; c < 4; ++c)
    {
        suggestionEntries[(size_t) row][(size_t) c] = {};
        resetSimilarEntry (row, c);
        dropColumnFill (c);
        rerollInfo.erase ({ row, c });
        selectedCells.erase ({ row, c });
    }
    grid.clearStackRow (row);
    refresh();
    pruneSelectedCells();
    repaint();
}

void MidiStackGridComponent::clearGridFromButton()
{
    pushStackUndoWithOverlays();
    for (int r = 0; r < 4; ++r)
        resetRowJobs (r);
    clearCellOverlays();
    grid.clearStackAll();
    refresh();
    pruneSelectedCells();
    repaint();
}

void MidiStackGridComponent::stopEverything()
{
    grid.stopStackAndPanic();
    refresh();
}

//==== Keys ====================================================================
bool MidiStackGridComponent::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        bool any = false;
        for (const auto& [r, c] : selectedCells)
            any = any || cellFilled (r, c);
        if (! any)
            return false;
        pushStackUndoWithOverlays();
        const auto cells = selectedCells;
        for (const auto& [r, c] : cells)
            if (cellFilled (r, c))
                grid.clearStackCell (r, c);
        selectedCells.clear();
        refresh();
        pruneSelectedCells();
        repaint();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        if (learnModeOn())
        {
            if (controller->getLearnState().learning)
                controller->cancelLearning();
            else
                controller->exitLearnMode();
            repaint();
        }
        else if (! selectedCells.empty())
        {
            selectedCells.clear();
            repaint();
        }
        else
        {
            stopEverything();
        }
        return true;
    }
    const bool isZ = code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'z';
    if (isZ && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier))
    {
        undoLastEdit();
        return true;
    }
    return false;
}

void MidiStackGridComponent::undoLastEdit()
{
    if (! grid.hasUndoSnapshot())
        return;
    for (auto& flag : rowVariationCancelFlags)
        if (flag != nullptr)
            flag->store (true);
    if (grid.applyUndoSnapshot())
    {
        if (undoRerollInfo.has_value())
            rerollInfo = std::move (*undoRerollInfo);
        undoRerollInfo.reset();
        grid.republishActiveScene();
    }
    refresh();
    pruneSelectedCells();
    repaint();
}

//==== Row routing ==============================================================
juce::String MidiStackGridComponent::receiverChoiceLabel (const quillo::ui::GridPort::ReceiverChoice& choice)
{
    return GridRowRouting::receiverChoiceLabel (choice);
}

juce::String MidiStackGridComponent::getRowTargetLabel (int row) const
{
    if (rowEffectiveGmTarget (row))
        return TRANS ("Internal Synth (GM)");
    const auto routed = GridRowRouting::routedReceiver (grid.getRoutingSnapshot(), row);
    if (routed.isEmpty())
        return TRANS ("Track");
    for (const auto& choice : grid.getLiveReceiverChoices())
        if (choice.uuid == routed)
            return receiverChoiceLabel (choice);
    return GridRowRouting::offlineReceiverLabel (routed);
}

juce::Rectangle<int> MidiStackGridComponent::getRowChannelPillBounds (int row, juce::String* text) const
{
    const auto readout = getRowChannelReadoutBounds (row);
    if (readout.getWidth() <= 0 || readout.getHeight() == 0)
        return {};
    const juce::Font font (9.5f);
    const juce::String channel (snapshot.rows[(size_t) row].channel);
    auto label = TRANS ("Channel %d").replace ("%d", channel);
    if (textWidth (font, label) + 22 > readout.getWidth())
        label = TRANS ("Ch %d").replace ("%d", channel);
    if (text != nullptr)
        *text = label;
    const int w = std::min (textWidth (font, label) + 22, readout.getWidth());
    int centre = readout.getX() + readout.getWidth() / 2;
    for (const auto& segment : getRowOutputSegments (row))
        if (segment.kind == 0)
            centre = segment.bounds.getX() + segment.bounds.getWidth() / 2;
    int x = std::min (centre - w / 2, readout.getRight() - w);
    x = std::max (x, readout.getX());
    return { x, readout.getY(), std::max (w, 0), readout.getHeight() };
}

namespace
{
juce::PopupMenu::Options menuOptionsAt (juce::Component& grid, juce::Rectangle<int> localArea)
{
    return juce::PopupMenu::Options().withTargetComponent (&grid).withTargetScreenArea (grid.localAreaToGlobal (localArea));
}
} // namespace

juce::PopupMenu MidiStackGridComponent::buildReceiverPickMenu (int row,
                                                               juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices) const
{
    choices = grid.getLiveReceiverChoices();
    const auto routed = GridRowRouting::routedReceiver (grid.getRoutingSnapshot(), row);
    return GridRowRouting::buildReceiverPickMenu (choices, routed, rowEffectiveGmTarget (row));
}

void MidiStackGridComponent::showReceiverPickMenu (int row)
{
    juce::Array<quillo::ui::GridPort::ReceiverChoice> choices;
    auto menu = buildReceiverPickMenu (row, choices);
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    menu.showMenuAsync (menuOptionsAt (*this, getRowTargetBounds (row)),
                        [safe, flag = destroyedFlag, row, choices] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->receiverPickChosen (row, choices, result);
                        });
}

void MidiStackGridComponent::receiverPickChosen (int row, const juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices,
                                                 int result)
{
    if (result == 0)
        return;
    if (result == 2)
        return autoAssignAllRows();
    const int i = result - 1000;
    if (i < 0 || i >= choices.size())
        return;
    // A Receiver gone since the menu opened is still assigned; it then shows as offline.
    grid.setRowTarget (row, choices[i].uuid);
    GridRowRouting::fireRowTargetActivity (row, "receiver", choices[i].uuid);
    refresh();
}

juce::PopupMenu MidiStackGridComponent::buildChannelMenu (int row) const
{
    return GridRowRouting::buildChannelMenu (row >= 0 && row < 4 ? snapshot.rows[(size_t) row].channel : 0);
}

void MidiStackGridComponent::showChannelMenu (int row)
{
    auto menu = buildChannelMenu (row);
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    menu.showMenuAsync (menuOptionsAt (*this, getRowChannelPillBounds (row)).withPreferredPopupDirection (
                            juce::PopupMenu::Options::PopupDirection::downwards),
                        [safe, flag = destroyedFlag, row] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->channelChosen (row, result);
                        });
}

void MidiStackGridComponent::channelChosen (int row, int result)
{
    if (result == 0)
        return;
    if (row >= 0 && row < 4)
    {
        const int channel = juce::jlimit (1, 16, result);
        grid.republishRowChange (
            row, [row, channel] (MidiStackModel& model) { model.setChannelForRow (row, channel); },
            [channel] (CellSnapshot& copy, const MidiStackModel&)
            {
                copy.channel = channel;
                for (int n = 0; n < std::min (copy.noteCount, CellSnapshot::maxNotes); ++n)
                    copy.notes[n].channel = channel;
            });
    }
    refresh();
}

juce::PopupMenu MidiStackGridComponent::buildInstrumentMenu (int row) const
{
    return GridRowRouting::buildInstrumentMenu (row, row >= 0 && row < 4 ? snapshot.rows[(size_t) row].systemSynthInstrument : 0);
}

void MidiStackGridComponent::showInstrumentMenu (int row)
{
    auto menu = buildInstrumentMenu (row);
    menu.setLookAndFeel (&getLookAndFeel());
    const auto area = rowEffectiveGmTarget (row) ? getRowTargetDetailBounds (row) : juce::Rectangle<int>();
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    menu.showMenuAsync (menuOptionsAt (*this, area), [safe, flag = destroyedFlag, row] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->instrumentChosen (row, result);
                        });
}

void MidiStackGridComponent::instrumentChosen (int row, int result)
{
    if (result == 0)
        return;
    if (row >= 0 && row < 4)
    {
        const int program = result == 129 ? -2 : std::min (result - 1, 127);
        grid.republishRowChange (
            row, [row, program] (MidiStackModel& m) { m.chooseSystemSynthInstrumentForRow (row, program); },
            [row] (CellSnapshot& copy, const MidiStackModel& model) { copy.program = model.getSystemSynthInstrumentForRow (row); });
    }
    refresh();
}

juce::String MidiStackGridComponent::autoRouteRow (int row)
{
    if (row < 0 || row >= 4)
        return {};
    const auto uuid = GridRowRouting::matchReceiverForRow (grid.getLiveReceiverChoices(), row,
                                                           snapshot.rows[(size_t) row].label);
    if (uuid.isNotEmpty())
        grid.setRowTarget (row, uuid);
    return uuid;
}

void MidiStackGridComponent::autoAssignAllRows()
{
    int count = 0;
    for (int row = 0; row < 4; ++row)
        if (const auto uuid = autoRouteRow (row); uuid.isNotEmpty())
        {
            GridRowRouting::fireRowTargetActivity (row, "receiver", uuid);
            ++count;
        }
    refresh();
    auto message = juce::String (count) + " " + TRANS ("of 4 rows assigned to a matching Receiver.");
    if (count <= 3)
        message << "\n" << TRANS ("Rows without a matching Receiver name were left unchanged.") << "\n\n"
                << TRANS ("Tip: name a Receiver plugin in your DAW like a track (e.g. 'Bass') - the 'Bass' row is then assigned to that Receiver automatically.");
    quillo::ui::QuilloMessageDialog::show (this, TRANS ("Auto-assign Receivers (all rows)"), message, nullptr);
}

//==== Follow menu ==============================================================
juce::PopupMenu MidiStackGridComponent::buildFollowMenu() const
{
    const auto view = grid.getStackFollowView();
    return GridMenus::buildFollowMenu (view.mode, view.periodBars);
}

void MidiStackGridComponent::showFollowMenu()
{
    auto menu = buildFollowMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    const int h = std::max (getHeight() - 8, 0), top = std::min (h, 34), rest = h - top;
    const int band = std::min (rest, 30), b = std::min (rest, 28);
    const juce::Rectangle<int> area (131, 4 + top + (band - b) / 2, rest == 0 ? 34 : 46, b);
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    menu.showMenuAsync (menuOptionsAt (*this, area).withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards),
                        [safe, flag = destroyedFlag] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->followChosen (result);
                        });
}

void MidiStackGridComponent::followChosen (int result)
{
    if (result == 0)
        return;
    juce::String line;
    if (result == 1 || result == 2)
    {
        const auto mode = result == 1 ? StackFollow::Mode::RoundRobin : StackFollow::Mode::Random;
        if (grid.setStackFollowMode (mode))
            line = "[StackFollow] mode=" + juce::String ((int) mode);
    }
    else if (result >= 100)
    {
        const int period = result - 100;
        if (grid.setStackFollowPeriodBars (period))
            line = "[StackFollow] periodBars=" + juce::String (period);
    }
    if (line.isNotEmpty())
        QuilloLog::write (line);
    repaint();
}

//==== Row labels ===============================================================
void MidiStackGridComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || rowLabelEditor != nullptr || learnModeOn())
        return;
    for (int r = 0; r < 4; ++r)
        if (geometry().rowLabelArea (r).contains (e.getPosition()))
            return openRowLabelEditor (r);
}

void MidiStackGridComponent::openRowLabelEditor (int row)
{
    editingLabelRow = row;
    rowLabelEditorClosing = false;
    rowLabelEditor = std::make_unique<juce::TextEditor>();
    auto& editor = *rowLabelEditor;
    editor.setBounds (geometry().rowLabelArea (row));
    editor.setFont (uiFont (13.0f, juce::Font::bold));
    editor.setJustification (juce::Justification::centredLeft);
    editor.setInputRestrictions (16);
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setSelectAllWhenFocused (true);
    const auto accent = GridPalette::rowAccentColour (row);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a1a1a));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::highlightColourId, GridPalette::atAlpha (accent, 0x73));
    editor.setColour (juce::TextEditor::outlineColourId, accent);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    editor.setText (snapshot.rows[(size_t) row].label, false);
    const auto flag = destroyedFlag;
    editor.onReturnKey = [this, flag]
    {
        if (! flag->load())
            commitRowLabelEdit();
    };
    editor.onEscapeKey = [this, flag]
    {
        if (! flag->load())
            cancelRowLabelEdit();
    };
    editor.onFocusLost = [this, flag]
    {
        if (! flag->load())
            commitRowLabelEdit();
    };
    addAndMakeVisible (editor);
    if (isShowing())
        editor.grabKeyboardFocus();
    editor.selectAll();
}

void MidiStackGridComponent::cancelRowLabelEdit()
{
    if (rowLabelEditorClosing || rowLabelEditor == nullptr)
        return;
    rowLabelEditorClosing = true;
    teardownRowLabelEditor();
    repaint();
}

void MidiStackGridComponent::commitRowLabelEdit()
{
    if (rowLabelEditorClosing || rowLabelEditor == nullptr)
        return;
    rowLabelEditorClosing = true;
    const auto text = rowLabelEditor->getText();
    if (editingLabelRow >= 0 && editingLabelRow < 4)
        grid.setRowLabel (editingLabelRow, text);
    teardownRowLabelEditor();
    refresh();
}

void MidiStackGridComponent::teardownRowLabelEditor()
{
    if (rowLabelEditor != nullptr)
    {
        rowLabelEditor->onReturnKey = nullptr;
        rowLabelEditor->onEscapeKey = nullptr;
        rowLabelEditor->onFocusLost = nullptr;
        rowLabelEditor->setVisible (false);
        // Never destroyed here: this may run inside the editor's own key or focus callback.
        std::shared_ptr<juce::TextEditor> retired (rowLabelEditor.release());
        juce::Component::SafePointer<MidiStackGridComponent> safe (this);
        juce::MessageManager::callAsync ([retired, safe, flag = destroyedFlag]
                                         {
                                             if (! flag->load() && safe != nullptr)
                                                 safe->repaint();
                                         });
    }
    editingLabelRow = -1;
    rowLabelEditorClosing = false;
}

//==== Learn menu ===============================================================
juce::PopupMenu MidiStackGridComponent::buildLearnContextMenu (int actionType, int row, int column) const
{
    const auto badge = controller != nullptr ? controller->getBadgeForTarget (actionType, row, column) : juce::String();
    const auto rowName = row >= 0 && row < 4 ? snapshot.rows[(size_t) row].label : juce::String ("?");
    return GridMenus::buildLearnMenu (GridMenus::learnMenuTitle (actionType, rowName, column), badge);
}

void MidiStackGridComponent::showLearnContextMenu (int actionType, int row, int column, juce::Point<int> screenPosition)
{
    if (controller == nullptr)
        return;
    auto menu = buildLearnContextMenu (actionType, row, column);
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                            { screenPosition.x, screenPosition.y, 1, 1 }),
                        [safe, flag = destroyedFlag, actionType, row, column] (int result)
                        {
                            if (! flag->load() && safe != nullptr)
                                safe->learnMenuChosen (actionType, row, column, result);
                        });
}

void MidiStackGridComponent::learnMenuChosen (int actionType, int row, int column, int result)
{
    if (result == 0 || controller == nullptr)
        return;
    if (result == 2)
        controller->removeMappingForTarget (actionType, row, column);
    else if (result == 1)
        controller->startLearning (actionType, row, column);
    else
        return;
    repaint();
}

//==== Drops into the grid ======================================================
bool MidiStackGridComponent::isMidiFilePath (const juce::String& path) { return GridDrops::isMidiFilePath (path); }

bool MidiStackGridComponent::descriptionHasPaths (const juce::var& description)
{
    return GridDrops::descriptionHasPaths (description);
}

void MidiStackGridComponent::setDropTarget (juce::Point<int> position)
{
    const auto cell = getCellAt (position);
    if (hoverCell != cell || hoverPart != body)
    {
        hoverCell = cell;
        hoverPart = body;
        repaint();
    }
}

void MidiStackGridComponent::clearDropTarget()
{
    if (hoverCell != std::make_pair (-1, -1))
    {
        hoverCell = { -1, -1 };
        hoverPart = body;
        repaint();
    }
}

bool MidiStackGridComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return descriptionHasPaths (details.description) || GridDrops::isCellDragDescription (details.description);
}

void MidiStackGridComponent::itemDragEnter (const SourceDetails& details) { setDropTarget (details.localPosition); }
void MidiStackGridComponent::itemDragMove (const SourceDetails& details) { setDropTarget (details.localPosition); }
void MidiStackGridComponent::itemDragExit (const SourceDetails&) { clearDropTarget(); }

void MidiStackGridComponent::itemDropped (const SourceDetails& details)
{
    const auto position = details.localPosition;
    const auto [row, column] = getCellAt (position);
    juce::Logger::writeToLog ("Grid itemDropped at " + juce::String (position.x) + ", " + juce::String (position.y)
                              + " -> cell=[" + juce::String (row) + "," + juce::String (column) + "]");
    hoverCell = { -1, -1 };
    hoverPart = body;
    repaint();
    if (row < 0)
        return;

    if (GridDrops::isCellDragDescription (details.description))
    {
        const auto [sourceRow, sourceColumn] = GridDrops::parseCellDrag (details.description.toString());
        if (sourceRow < 0 || sourceColumn < 0 || (sourceRow == row && sourceColumn == column))
            return;
        if (inGrid (sourceRow, sourceColumn))
            grid.moveStackCell (sourceRow, sourceColumn, row, column,
                                     juce::ModifierKeys::getCurrentModifiers().isCommandDown());
        refresh();
        pruneSelectedCells();
        repaint();
        return;
    }

    const auto dropped = GridDrops::firstBrowserFile (details.description);
    if (dropped.path.isEmpty())
        return;
    std::pair<double, double> region { 0.0, 0.0 };
    if (dropped.dbId >= 1 && getLoopRegionBeats)
        region = getLoopRegionBeats (dropped.dbId);
    performLoad (row, column, juce::File (dropped.path), dropped.dbId, region.first, region.second);
}

bool MidiStackGridComponent::isInterestedInFileDrag (const juce::StringArray& paths)
{
    return GridDrops::firstMidiPath (paths).isNotEmpty();
}

void MidiStackGridComponent::fileDragEnter (const juce::StringArray&, int x, int y)
{
    juce::Logger::writeToLog ("Grid fileDrag: enter at (" + juce::String (x) + "," + juce::String (y) + ")");
    setDropTarget ({ x, y });
}

void MidiStackGridComponent::fileDragMove (const juce::StringArray&, int x, int y) { setDropTarget ({ x, y }); }
void MidiStackGridComponent::fileDragExit (const juce::StringArray&) { clearDropTarget(); }

void MidiStackGridComponent::filesDropped (const juce::StringArray& paths, int x, int y)
{
    const auto [row, column] = getCellAt ({ x, y });
    hoverCell = { -1, -1 };
    hoverPart = body;
    repaint();
    juce::Logger::writeToLog ("Grid fileDrag: dropped at (" + juce::String (x) + "," + juce::String (y) + ") -> cell=["
                              + juce::String (row) + "," + juce::String (column) + "] files=" + juce::String (paths.size()));
    if (row < 0)
        return;
    const auto path = GridDrops::firstMidiPath (paths);
    if (path.isNotEmpty())
        performLoad (row, column, juce::File (path), -1, 0.0, 0.0);
}

void MidiStackGridComponent::performLoad (int row, int column, const juce::File& file, int64_t dbId, double loopStart,
                                          double loopLen)
{
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    auto load = [safe, row, column, file, dbId, loopStart, loopLen]
    {
        if (safe == nullptr)
            return;
        safe->grid.loadDroppedFileIntoCell (row, column, file, dbId, loopStart, loopLen);
        safe->refresh();
        safe->pruneSelectedCells();
        safe->repaint();
    };
    if (! cellFilled (row, column) || (bool) QuilloSettings().loadObject()["stackReplaceConfirmDismissed"])
        return load();
    quillo::ui::QuilloMessageDialog::showOkCancelWithCheckbox (
        this, TRANS ("Replace cell?"), TRANS ("This cell already contains a file. Replace it?"), TRANS ("Replace"),
        TRANS ("Cancel"), TRANS ("Don't ask again"), false, nullptr,
        [flag = destroyedFlag, load] (bool confirmed, bool ticked)
        {
            if (confirmed && ticked)
                QuilloSettings().setValue ("stackReplaceConfirmDismissed", true);
            if (confirmed && ! flag->load())
                load();
        });
}

//==== Dragging cells out =======================================================
juce::File MidiStackGridComponent::renderCellDragFile (int row, int column) const
{
    if (! inGrid (row, column))
        return {};
    const auto cell = grid.getStackCell (row, column);
    return GridCellDragRender::fileToDrag (cell, grid.computeStackKeyShiftParamsForRow (row, cell),
                                           PathProvider::getDragCacheFolder());
}

void MidiStackGridComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (cellDragStarted || juce::roundToInt (e.getDistanceFromDragStart()) <= 5)
        return;
    const auto [r, c] = pressedCell;
    if (! cellFilled (r, c))
        return;
    cellDragStarted = true;

    if (! pressedOnDragHandle)
    {
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
        if (container == nullptr)
            return;
        const auto area = geometry().cell (r, c);
        juce::Image image (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
        {
            juce::Graphics g (image);
            g.setOrigin (-area.getTopLeft());
            paintCell (g, area, r, c, grid.getGridPlaybackInfo()[(size_t) r], grid.getClockPpq());
        }
        container->startDragging (GridDrops::cellDragDescription (r, c), this, juce::ScaledImage (image, 1.0), false);
        return;
    }

    const auto file = renderCellDragFile (r, c);
    if (file == juce::File())
        return;
    if (startExternalFileDrag)
        startExternalFileDrag (file);
    else
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this, nullptr);
    QuilloActivity::logExportDrag ("midistack", 1);
}

//==== Cell context menu ========================================================
juce::PopupMenu MidiStackGridComponent::buildCellMenu (int row, int column, CellMenuContext& context) const
{
    context = {};
    context.row = row;
    context.column = column;
    context.selectedId = getSelectedLibraryFileId ? getSelectedLibraryFileId() : 0;
    if (inGrid (row, column))
        context.cell = snapshot.cells[(size_t) row][(size_t) column];
    context.file = context.cell.filePath.isNotEmpty() ? juce::File (context.cell.filePath) : juce::File();

    GridMenus::CellMenuFacts facts;
    facts.state = context.cell.state;
    facts.row = row;
    facts.hasPath = context.cell.filePath.isNotEmpty();
    facts.fileUsable = facts.hasPath && context.file.existsAsFile();
    facts.isMidiPath = isMidiFilePath (context.cell.filePath);
    facts.hasLibraryId = context.cell.dbId > 0;
    facts.canSendToVariations = (bool) onSendToVariations;
    facts.canSendToSplit = (bool) onSendToSplit;
    facts.canRate = (bool) onRateLibraryFile;
    if (facts.state == 1 && facts.canRate && facts.hasLibraryId)
        facts.rating = library.getLibraryFileRating (context.cell.dbId);
    facts.hasReroll = rerollInfo.count ({ row, column }) != 0;
    if (facts.state == 1 && row >= 1 && row <= 3)
        facts.keyShiftOn = toolSettings.getKeyShiftConfig().enabled;
    facts.cellKeyShift = context.cell.keyShiftEnabled;
    facts.hasLoop = context.cell.loopLenBeats > 0.0;
    facts.hasSelection = context.selectedId > 0;
    return GridMenus::buildCellMenu (facts);
}

void MidiStackGridComponent::showCellMenu (int row, int column, juce::Point<int> screenPosition)
{
    CellMenuContext context;
    auto menu = buildCellMenu (row, column, context);
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                            { screenPosition.x, screenPosition.y, 1, 1 }),
                        [safe, flag = destroyedFlag, context] (int result)
                        {
                            if (result != 0 && ! flag->load() && safe != nullptr)
                                safe->cellMenuChosen (context, result);
                        });
}

void MidiStackGridComponent::cellMenuChosen (const CellMenuContext& context, int result)
{
    const int row = context.row, column = context.column;
    const auto& cell = context.cell;
    const bool fileUsable = context.file.existsAsFile();
    auto afterClear = [this]
    {
        refresh();
        pruneSelectedCells();
        repaint();
    };
    switch (result)
    {
        case 1:
            if (cellFilled (row, column))
                pushStackUndoWithOverlays();
            grid.clearStackCell (row, column);
            return afterClear();
        case 2:
        {
            bool anyLoaded = false;
            for (int r = 0; r < 4 && inGrid (r, column); ++r)
                anyLoaded = anyLoaded || snapshot.cells[(size_t) r][(size_t) column].state == 1;
            if (anyLoaded)
                pushStackUndoWithOverlays();
            grid.clearStackColumn (column);
            return afterClear();
        }
        case 3:
        {
            std::pair<double, double> region { 0.0, 0.0 };
            if (getLoopRegionBeats && context.selectedId > 0)
                region = getLoopRegionBeats (context.selectedId);
            grid.loadDroppedFileIntoCell (row, column, juce::File(), context.selectedId, region.first, region.second);
            return afterClear();
        }
        case 4:
            if (onRevealInLibrary && cell.dbId > 0)
                onRevealInLibrary (cell.dbId);
            return;
        case 5:
            quillo::ui::revealInFinder (juce::File (cell.filePath));
            return;
        case 6:
            juce::SystemClipboard::copyTextToClipboard (cell.filePath);
            return;
        case 7:
            if (onSendToVariations && fileUsable)
                onSendToVariations (cell);
            return;
        case 8:
            rerollCell (row, column);
            return;
        case 9:
            if (onSendToSplit && fileUsable)
                onSendToSplit (cell);
            return;
        case 10:
            pushStackUndoWithOverlays();
            grid.setStackCellKeyShiftEnabled (row, column, ! cell.keyShiftEnabled);
            return refreshAfterMutation();
        case 11:
            if (cellFilled (row, column))
                pushStackUndoWithOverlays();
            grid.setStackCellLoopRegion (row, column);
            return refreshAfterMutation();
        default:
            if (result >= 20 && result <= 25 && onRateLibraryFile && cell.dbId > 0)
                onRateLibraryFile (cell.dbId, result - 20);
            return;
    }
}
