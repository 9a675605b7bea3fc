#include "ui/midistack/MidiStackGridComponent.h"

#include "master/playback/GridRows.h"
#include "master/processor/BlockClock.h"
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

MidiStackGridComponent::MidiStackGridComponent (QuilloMasterProcessor& p, NotePatternCache& cache,
                                                GridControllerLink* controllerLink, Clock clockToUse)
    : processor (p),
      patternCache (cache),
      controller (controllerLink),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); })),
      destroyedFlag (std::make_shared<std::atomic<bool>> (false))
{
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

    snapshot = processor.getMidiStackGridSnapshot();
    paintSignature = computeSignature();

    trashIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::icon_trash_png, QuilloBinaryData::icon_trash_pngSize);

    for (auto& flag : rowVariationCancelFlags)
        flag = std::make_shared<std::atomic<bool>> (false);

    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    processor.onStackChordFitChanged = [safe]
    {
        if (safe == nullptr)
            return;
        safe->updateChordFitButton();
        safe->repaint();
    };
    updateChordFitButton();

    startTimer (33);
}

MidiStackGridComponent::~MidiStackGridComponent()
{
    processor.onStackChordFitChanged = nullptr;
    chordFitButton.setLookAndFeel (nullptr);
    keyShiftButton.setLookAndFeel (nullptr);
    destroyedFlag->store (true);
    stopTimer();
    for (auto& flag : rowVariationCancelFlags)
        if (flag != nullptr)
            flag->store (true);
}

//==============================================================================
bool MidiStackGridComponent::learnModeOn() const { return controller != nullptr && controller->isLearnModeOn(); }

bool MidiStackGridComponent::stackChordFitOn() const { return processor.isStackChordFitEnabled(); }

bool MidiStackGridComponent::keyShiftOn() const { return processor.getKeyShiftConfig().enabled; }

void MidiStackGridComponent::updateChordFitButton()
{
    const bool on = stackChordFitOn();
    chordFitLaf->active = on;
    chordFitButton.setToggleState (on, juce::dontSendNotification);
    chordFitButton.repaint();
}

void MidiStackGridComponent::chordFitClicked()
{
    processor.setStackChordFitEnabled (! stackChordFitOn());
    updateChordFitButton();
}

void MidiStackGridComponent::keyShiftClicked()
{
    if (onKeyShiftToggled)
        onKeyShiftToggled (! keyShiftOn());
    refreshKeyShiftButton();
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
    for (const auto& [id, routedRow] : processor.getRoutingSnapshot())
        if (routedRow == row && id.isNotEmpty())
            out.receiverRouted = true;
    return out;
}

bool MidiStackGridComponent::rowEffectiveGmTarget (int row) const
{
    if (row < 0 || row >= 4)
        return false;
    const juce::ScopedLock hold (processor.getProcessorLock());
    return processor.getGridRows().rowGmMirror[(size_t) row].load();
}

juce::Rectangle<int> MidiStackGridComponent::getChordFitPillBounds (int r) const
{
    return geometry().chordFitPillBounds (r, stackChordFitOn());
}

std::vector<GridGeometry::OutSeg> MidiStackGridComponent::getRowOutputSegments (int r) const
{
    const bool offered = ! processor.getLiveReceiverChoices().isEmpty() || rowOutput (r).receiverRouted;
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
    const auto config = processor.getKeyShiftConfig();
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
    const juce::ScopedLock hold (processor.getProcessorLock());
    stackUndoSnapshot = processor.getStackModel().makeSnapshot();
}

//==== Refresh ================================================================
juce::String MidiStackGridComponent::computeSignature() const
{
    juce::String s;
    s.preallocateBytes (1024);
    s << "set=" << processor.getMidiStackSetName() << "|";
    const int mode = (int) processor.getUnifiedOutputMode();
    s << "mode=" << (mode == 1 ? "1" : mode == 2 ? "2" : "0") << "|";
    const auto follow = processor.getStackFollowView();
    s << "follow=" << (follow.enabled ? "1" : "0") << follow.mode << ":" << follow.periodBars << ":"
      << (follow.locked ? "1" : "0") << (follow.active ? "1" : "0") << ":" << follow.nextColumn << ",";
    for (int r = 0; r < 4; ++r)
        s << follow.nextColumns[(size_t) r] << (r < 3 ? "," : "");
    s << "|routing=";
    const auto routing = processor.getRoutingSnapshot();
    for (const auto& [id, row] : routing)
        s << id << ":" << row << ",";
    s << "|live=";
    for (const auto& choice : processor.getLiveReceiverChoices())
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
            const auto display = processor.getStackKeyShiftCellDisplay (r, c);
            s << cell.state << "," << cellPatternKey (cell) << "," << (cell.fileMissing ? "1" : "0") << ","
              << cell.octaveOffset << "," << (int) display.status << "," << display.targetText << ";";
        }
    }
    return s;
}

void MidiStackGridComponent::refresh()
{
    snapshot = processor.getMidiStackGridSnapshot();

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
    const auto* pattern = patternCache.getReady (cellPatternKey (cell));
    if (pattern == nullptr)
        return nullptr;
    if (cell.loopLenBeats <= 0.0)
        return pattern;
    scratch = cropPatternToRegion (*pattern, cell.loopStartBeats, cell.loopStartBeats + cell.loopLenBeats);
    return &scratch;
}

void MidiStackGridComponent::clearTransientState()
{
    for (auto& flag : rowVariationCancelFlags)
    {
        if (flag != nullptr)
            flag->store (true);
        flag = std::make_shared<std::atomic<bool>> (false);
    }
    for (auto& row : suggestionEntries)
        for (auto& entry : row)
            entry = {};
    for (auto& generation : columnFillGeneration)
        ++generation;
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
    for (const auto& info : processor.getGridPlaybackInfo())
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
    const bool countdown = processor.getStackFollowView().progress.valid;

    if (playing || pending || learning || flashing || filling || animatingLastTick || countdown || followActiveLastTick)
        repaint();

    if (controller != nullptr && GridPadLights::isAvailable (*controller))
        GridPadLights::send (*controller,
                             GridPadLights::compute (controller->copyNoteMappings(), processor.getMidiStackGridSnapshot()));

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
    const auto playback = processor.getGridPlaybackInfo();
    const double ppq = processor.getBlockClock().clockPpq.load();
    for (int r = 0; r < 4; ++r)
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
    paintFollowMarks (g, geo);
    paintFlash (g, geo, t);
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
    in.clockFlag = processor.getGridRows().internalClockActive();
    in.hovered = hoverCell == std::make_pair (row, column);
    NotePattern scratch;
    in.pattern = in.cell.state != 0 ? getCellDisplayPattern (row, column, scratch) : nullptr;
    in.patternLoading = in.cell.state != 0 && in.pattern == nullptr && patternCache.getEntryState (cellPatternKey (in.cell)) == 1;
    if (in.cell.state == 1 || in.cell.state == 2)
        in.keyShift = processor.getStackKeyShiftCellDisplay (row, column);
    in.nowMs = now();
    GridCellPainter::paintCell (g, area, in);
}

void MidiStackGridComponent::paintFollowMarks (juce::Graphics& g, const GridGeometry& geo)
{
    using namespace GridPalette;
    const auto follow = processor.getStackFollowView();
    if (! follow.active || follow.locked)
        return;
    if (follow.mode == 0 && follow.nextColumn >= 0)
    {
        bool played = false;
        for (const auto& row : snapshot.rows)
            played = played || row.liveColumn == follow.nextColumn;
        const auto head = geo.columnHeadBounds (follow.nextColumn).toFloat();
        if (! played && ! head.isEmpty())
            paintNextColumnHead (g, head, follow.progress);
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
}

void MidiStackGridComponent::paintTitle (juce::Graphics& g, const GridGeometry& geo)
{
    auto name = processor.getMidiStackSetName();
    if (name.isEmpty())
        name = TRANS ("(please give the baby a name)");
    const int x0 = learnModeOn() ? getExitLearnPillBounds().getRight() + 10 : getSetMenuButtonBounds().getRight() + 8;
    const auto& limiter = keyShiftButton.isVisible() ? (juce::Component&) keyShiftButton
                          : chordFitButton.isVisible() ? (juce::Component&) chordFitButton
                                                       : (juce::Component&) midiControllerButton;
    const int limit = limiter.getX() - 10;
    g.setColour (GridPalette::kTextSecondary);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (name, x0, 4, std::max (limit, x0) - x0, geo.toolbarH(), juce::Justification::centredLeft, true);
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

    if (processor.hasLoadedStackCells() && trashIcon.isValid())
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

        const auto routing = processor.getRoutingSnapshot();
        bool unassigned = false;
        for (int r = 0; r < 4 && ! unassigned; ++r)
            unassigned = ! rowOutput (r).onSynth && ! rowOutput (r).receiverRouted;
        const auto base = ! processor.getLiveReceiverChoices().isEmpty() && unassigned ? kAccent : kStopNeutral;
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
    const auto follow = processor.getStackFollowView();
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

void MidiStackGridComponent::paintNextColumnHead (juce::Graphics& g, juce::Rectangle<float> head,
                                                  const StackFollow::Progress& progress)
{
    using namespace GridPalette;
    const bool countdown = progress.valid && progress.lastBar;
    if (progress.valid)
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (head, 4.0f);
        g.reduceClipRegion (clip);
        g.setColour (atAlpha (kFollowAmber, countdown ? 0x73 : 0x38));
        g.fillRect (head.withWidth (std::max (0.0f, progress.fraction * head.getWidth())));
        const int bars = progress.periodBars;
        if (bars >= 2)
        {
            const int step = bars >= 9 ? 4 : 1;
            g.setColour (atAlpha (kFollowAmber, 0x73));
            for (int i = step; i < bars; i += step)
                g.fillRect ((float) juce::roundToInt (head.getX() + head.getWidth() * (float) i / (float) bars), head.getY(), 1.0f,
                            head.getHeight());
        }
    }
    const float cx = head.getCentreX(), cy = head.getY() + 13.0f;
    juce::Path triangle;
    triangle.addTriangle (cx - 5.0f, cy - 6.0f, cx - 5.0f, cy + 6.0f, cx + 6.0f, cy);
    g.setColour (kFollowAmber);
    g.fillPath (triangle);

    const auto outline = countdown ? kFollowHot : atAlpha (kFollowAmber, 0xd9);
    g.setColour (outline);
    if (countdown)
        g.drawRoundedRectangle (head.reduced (0.5f), 4.0f, 1.0f);
    else
        drawDashedRect (g, head.reduced (0.5f));
    g.setFont (uiFont (9.0f));
    g.drawText (TRANS ("next"), head.withTrimmedLeft (5.0f).withWidth (std::max (head.getWidth() - 10.0f, 0.0f)),
                juce::Justification::centredLeft, false);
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
