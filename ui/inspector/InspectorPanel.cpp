#include "ui/inspector/InspectorPanel.h"

#include "ui/inspector/ChainedFilePattern.h"
#include "ui/notes/NotePatternCache.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
juce::String firstCharacters (const juce::String& text)
{
    return text.substring (0, InspectorPanel::maxCommentLength);
}
} // namespace

InspectorPanel::InspectorPanel()
{
    thumbnail.gutterWidth = 60;
    thumbnail.showKeyboard = true;
    thumbnail.onClick = [this] (double fraction)
    {
        if (onSeek)
            onSeek (fraction);
    };
    thumbnail.onLoopChanged = [this] (double start, double end)
    {
        if (onLoopChanged)
            onLoopChanged (start, end);
    };
    thumbnail.onDoubleClick = [this]
    {
        if (thumbnail.loopActive && onLoopReset)
            onLoopReset();
    };
    thumbnail.snapFraction = [this] (double fraction) { return snapPosition ? snapPosition (fraction) : fraction; };
    addChildComponent (thumbnail);

    autoPlayToggle.onChange = [this] (bool on)
    {
        if (onAutoplayChanged)
            onAutoplayChanged (on);
    };
    addChildComponent (autoPlayToggle);

    notesEditor.setInputRestrictions (maxCommentLength);
    notesEditor.setMultiLine (true, true);
    notesEditor.onFocusLost = [this]
    {
        if (! suppressNotesSave)
            saveNotes();
    };
    addChildComponent (notesEditor);
    addChildComponent (bpmField);
}

InspectorPanel::~InspectorPanel()
{
    destroyedFlag->store (true);
    rangePool.removeAllJobs (true, -1);
}

void InspectorPanel::resized()
{
    layoutControls();
}

void InspectorPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}

InspectorLayout::Expanded InspectorPanel::computeExpandedLayout() const
{
    return InspectorLayout::computeExpanded ({ getWidth(), getHeight(), bpmFieldShown, autoPlayToggle.label });
}

InspectorLayout::Collapsed InspectorPanel::computeCollapsedSummaryRects() const
{
    return InspectorLayout::computeCollapsed ({ getWidth(), getHeight(), bpmFieldShown, autoPlayToggle.label }, collapsed,
                                              buildCollapsedMetaString(), juce::File (record.filePath).getFileNameWithoutExtension());
}

InspectorLayout::TitleRow InspectorPanel::splitTitleRow (juce::Rectangle<int> row) const
{
    return InspectorLayout::splitTitleRow ({ getWidth(), getHeight(), bpmFieldShown, autoPlayToggle.label }, row);
}

void InspectorPanel::layoutControls()
{
    auto place = [] (juce::Component& child, juce::Rectangle<int> r)
    {
        const bool shown = r.getWidth() > 0 && r.getHeight() > 0;
        child.setBounds (shown ? r : juce::Rectangle<int>());
        child.setVisible (shown);
    };
    // The transform pills are painted; their toggles only hold state.
    for (auto* toggle : { &drumMapToggle, &grooveToggle, &chordFitToggle, &keyShiftToggle })
        place (*toggle, {});

    const auto layout = computeExpandedLayout();
    const bool showThumbnail = hasFile && ! collapsed && ! layout.narrow && ! layout.thumbnail.isEmpty();
    thumbnail.setVisible (showThumbnail);
    thumbnail.setBounds (showThumbnail ? layout.thumbnail : juce::Rectangle<int>());

    if (collapsed || ! hasFile)
    {
        place (autoPlayToggle, collapsed && hasFile ? computeCollapsedSummaryRects().autoPlayPill : juce::Rectangle<int>());
        place (bpmField, {});
        if (! collapsed)
            place (notesEditor, {});
        return;
    }

    place (autoPlayToggle, layout.autoPlayPill);
    auto tempoBox = bpmFieldShown ? layout.tempoBox : juce::Rectangle<int>();
    if (fileTagShown() && ! tempoBox.isEmpty())
        tempoBox.setWidth (juce::jmax (0, tempoBox.getWidth() - InspectorLayout::bpmFileTagWidth()));
    place (bpmField, tempoBox);
    if (bpmField.isVisible() && ! bpmField.isBeingEdited())
        bpmField.setText (juce::String ((juce::int64) std::nearbyint (effectiveBpm)), juce::dontSendNotification);
    if (layout.notes.getWidth() > 0 && layout.notes.getHeight() > 0)
    {
        place (notesEditor, layout.notes);
    }
    else
    {
        if (notesEditor.isVisible())
            saveNotes();
        const auto previous = suppressNotesSave;
        suppressNotesSave = false;
        place (notesEditor, {});
        suppressNotesSave = previous;
    }
}

void InspectorPanel::setEffectiveBpm (double bpm)
{
    if (bpm <= 0.0)
        bpm = 120.0;
    if (std::abs (bpm - effectiveBpm) < 0.5)
        return;
    effectiveBpm = bpm;
    if (bpmField.isVisible() && ! bpmField.isBeingEdited())
        bpmField.setText (juce::String ((juce::int64) std::nearbyint (effectiveBpm)), juce::dontSendNotification);
    repaint();
}

void InspectorPanel::setCustomActive (bool custom)
{
    if (customTempoKnown && custom == customTempoActive)
        return;
    customTempoKnown = true;
    customTempoActive = custom;
    bpmField.setColour (juce::Label::textColourId, juce::Colour (custom ? 0xffff8c00 : 0xff8a8a8a));
    applyBpmClearHint();
    layoutControls();
    repaint();
}

bool InspectorPanel::fileTagShown() const
{
    return tempoHintKnown && tempoHintSource == 1 && bpmFieldShown && ! customTempoActive && record.tempo >= 1;
}

void InspectorPanel::applyBpmClearHint()
{
    const char* hint = "Playback tempo in BPM. Type a value to use a fixed tempo.";
    if (tempoHintSource == 0)
        hint = "Playback tempo in BPM. Clear the field to follow the host tempo.";
    else if (customTempoActive)
        hint = tempoHintSource == 1 ? "Playback tempo in BPM. Clear the field to use the tempo of the file."
                                    : "Playback tempo in BPM. Clear the field to play at 120 BPM.";
    else if (tempoHintSource == 1 && tempoHintKnown && bpmFieldShown && record.tempo > 0)
        hint = "Playback tempo in BPM. The tempo comes from the selected file. Type a value to use a fixed tempo instead.";
    bpmField.setTooltip (juce::translate (hint));
}

void InspectorPanel::resetHover()
{
    revealRowHover = false;
    collapsedPlayHover = false;
    hoveredPill = -1;
    hoveredStar = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void InspectorPanel::updateHover (juce::Point<int>) {}

void InspectorPanel::updateGutterButtons()
{
    std::vector<ThumbnailGutter::ButtonConfig> buttons (1);
    buttons[0].id = auditionPlaying ? "stop" : "play";
    buttons[0].tooltip = juce::translate (auditionPlaying ? "Stop" : "Play");
    buttons[0].enabled = hasFile;
    buttons[0].onClick = [this]
    {
        if (onPlayToggle)
            onPlayToggle();
    };
    thumbnail.setGutterButtons (std::move (buttons));
}

void InspectorPanel::setFile (const FileRecord& newRecord, int newRating, juce::int64 newFileStamp)
{
    saveNotes();
    resetHover();
    record = newRecord;
    rating = newRating;
    fileStamp = newFileStamp;
    hasFile = record.found;

    thumbnail.file = juce::File (record.filePath);
    thumbnail.displayName.clear();
    std::optional<NotePattern> cached;
    if (hasFile && patternCache != nullptr)
    {
        patternCache->request (record.id, record.filePath, fileStamp);
        if (const auto* ready = patternCache->getReady (record.id))
            cached = *ready;
    }
    thumbnail.setPattern (cached);

    setNotesText (record.description);
    applyBpmClearHint();
    updateGutterButtons();
    if (collapsed)
        hideDetailedChildren();
    layoutControls();
    repaint();

    rangeKeyShown.clear();
    rangeKeyRequested.clear();
    recomputeRange();

    if (isMouseOver (true))
        updateHover (getMouseXYRelative());
    else
        updateHover ({ -10000, -10000 });
}

void InspectorPanel::clearFile()
{
    saveNotes();
    resetHover();
    record = FileRecord {};
    rating = 0;
    fileStamp = 0;
    hasFile = false;
    thumbnail.setVisible (false);
    thumbnail.displayName.clear();
    thumbnail.file = juce::File();
    thumbnail.fileMissing = false;
    thumbnail.setPattern (std::nullopt);
    thumbnail.playbackAxisBeats = 0.0;
    thumbnail.setLoopRegion (0.0, 1.0, false); // left alone while a loop drag is under way
    setNotesText ({});
    updateGutterButtons();
    if (collapsed)
    {
        hideDetailedChildren();
        layoutControls();
    }
    layoutControls();
    repaint();
    ++rangeGeneration;
    rangeKeyRequested.clear();
    recomputeRange();
}

void InspectorPanel::setNotesText (const juce::String& text)
{
    const auto current = notesEditor.getText();
    if (current.isNotEmpty() && current != savedNotes)
        saveNotes();
    savedNotes = firstCharacters (text);
    notesEditor.setText (savedNotes, juce::dontSendNotification);
}

void InspectorPanel::saveNotes()
{
    const auto text = firstCharacters (notesEditor.getText());
    if (text == savedNotes || ! record.found || record.id <= 0)
        return;
    savedNotes = text;
    if (onNotesChanged)
        onNotesChanged (record.id, text);
}

void InspectorPanel::setCollapsed (bool shouldCollapse)
{
    if (collapsed == shouldCollapse)
        return;
    collapsed = shouldCollapse;
    collapsedPlayHover = false;
    hoveredPill = -1;
    hoveredStar = -1;
    if (collapsed)
    {
        revealRowHover = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        hideDetailedChildren();
    }
    else
    {
        thumbnail.setVisible (hasFile);
    }
    resized();
    repaint();
}

void InspectorPanel::hideDetailedChildren (bool)
{
    thumbnail.setVisible (false);
    thumbnail.setBounds ({});
    {
        // Hiding takes the editor's focus away; that must not count as a finished edit.
        const auto previous = suppressNotesSave;
        suppressNotesSave = true;
        notesEditor.setVisible (false);
        notesEditor.setBounds ({});
        suppressNotesSave = previous;
    }
    for (juce::Component* child : { (juce::Component*) &drumMapToggle, (juce::Component*) &grooveToggle,
                                    (juce::Component*) &chordFitToggle, (juce::Component*) &keyShiftToggle,
                                    (juce::Component*) &bpmField })
    {
        child->setVisible (false);
        child->setBounds ({});
    }
    if (! (collapsed && hasFile))
    {
        autoPlayToggle.setVisible (false);
        autoPlayToggle.setBounds ({});
    }
}

juce::String InspectorPanel::buildCollapsedMetaString() const
{
    juce::StringArray parts;
    if (record.key.isNotEmpty())
        parts.add (record.key);
    if (record.duration > 0.0)
        parts.add (juce::String ((int) record.duration) + " bar");
    if (record.tempo > 0)
        parts.add (juce::String (record.tempo) + " bpm");
    if (rangeText.isNotEmpty() && rangeText != "-")
        parts.add (rangeText);
    return parts.joinIntoString ("   ");
}

juce::String InspectorPanel::rangeKey() const
{
    return record.filePath + "|" + juce::String (fileStamp) + "|" + juce::String (revisionProvider ? revisionProvider() : 0);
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
    if (! hasFile)
    {
        rangeKeyRequested.clear();
        if (rangeText != "-" || rangeKeyShown.isNotEmpty())
        {
            rangeText = "-";
            rangeKeyShown.clear();
            repaint();
        }
        return;
    }
    if (! transformProvider || ! revisionProvider)
        return;
    const auto key = rangeKey();
    if (key == rangeKeyRequested)
        return;

    const auto chain = transformProvider();
    const bool transformed = chain.semitones != 0 || anyTransformToggleOn();
    const int generation = ++rangeGeneration;
    rangeKeyRequested = key;
    rangePool.addJob ([panel = this, flag = destroyedFlag, path = record.filePath, chain, generation, key,
                       id = record.id, transformed]
    {
        auto read = ChainedFilePattern::read (path, chain, transformed);
        RangeReply reply { generation, key, read.rangeText, id, transformed, std::move (read.pattern) };
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr || manager->hasStopMessageBeenSent())
            return;
        juce::MessageManager::callAsync ([panel, flag, reply = std::move (reply)]() mutable
        {
            if (flag->load())
                return;
            panel->applyRangeReply (std::move (reply));
        });
    });
}

void InspectorPanel::applyRangeReply (RangeReply reply)
{
    if (reply.generation != rangeGeneration || reply.recordId != record.id)
        return;
    rangeText = reply.rangeText;
    rangeKeyShown = reply.key;
    if (hasFile)
    {
        const NotePattern* raw = patternCache != nullptr ? patternCache->getReady (record.id) : nullptr;
        if (reply.transformed && reply.pattern.has_value())
        {
            auto& pattern = *reply.pattern;
            // One channel in the raw picture: the transformed notes take it, so colours stay.
            if (raw != nullptr && ! raw->notes.empty())
            {
                const int channel = raw->notes.front().channel;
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
            thumbnail.setPattern (raw != nullptr ? std::optional<NotePattern> (*raw) : std::nullopt);
        }
    }
    repaint();
}
} // namespace quillo::ui
