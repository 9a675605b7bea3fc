/*
 * Builds the card for one generated variation, shown either as a tile or as a list row, and the
 * caption strip above the list. The card holds the file and its pattern, and its buttons forward
 * to optional callbacks in actions that are looked up at click time. Layout mode and playing state
 * decide which controls exist in the thumbnail's gutter, so the setters store the new state before
 * rebuilding those buttons. Rows and captions take their cells from the same column calculation,
 * which keeps them aligned.
 */
#include "ui/variations/VariationCard.h"

#include "app/text/CaseMapping.h"

#include "core/audition/AuditionEngine.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/variations/ThumbnailLoopWiring.h"

#include <QuilloBinaryData.h>

#include <cmath>

namespace
{
// The id is the lookup key, tag goes into export file names and display is the translatable text.
// A null tag means the id itself is used, so "mirror" exports as "mirror".
struct MethodNames
{
    const char* id;
    const char* tag;
    const char* display;
};

constexpr MethodNames methodNames[] = {
    { "melodyvariationy", "MelodyVariationY", NEEDS_TRANS ("Melody Variation (Y)") },
    { "melodyvariationmarkov", "MelodyVariationMarkov", NEEDS_TRANS ("Melody Variation (Markov)") },
    { "bassfromchord", "BassFromChord", NEEDS_TRANS ("Bass from Chord") },
    { "drum_mutation", "DrumMut", NEEDS_TRANS ("Drum Variation") },
    { "chordmelodyshuffle", "ChordMelodyShuffle", NEEDS_TRANS ("Shuffle Chord/Mel/Drum") },
    { "shrinkexpand", "ShrinkExpand", NEEDS_TRANS ("Shrink / Expand") },
    { "motifextractor", "MotifExtract", NEEDS_TRANS ("Motif Extractor") },
    { "mirror", nullptr, NEEDS_TRANS ("Mirror") },
    { "chordgen", "ChordGen", NEEDS_TRANS ("Chord Generator") },
    { "melody_ai_attention", "AIAttentionMelody", NEEDS_TRANS ("Melody Continuation") },
    { "melody_ai_chords", "AIChordsMelody", NEEDS_TRANS ("Chord-Based Melody") },
    { "drums_ai", "AIDrums", NEEDS_TRANS ("Drum Pattern") },
    { "trio_ai", "AITrio", NEEDS_TRANS ("Piano/Bass/Drums") },
};

// Matches the id exactly, including case. An unknown id gives nullptr, and callers then fall back
// to showing the id.
const MethodNames* namesOf (const juce::String& id)
{
    for (const auto& names : methodNames)
        if (id == names.id)
            return &names;
    return nullptr;
}

// Keeps layout arithmetic valid in tiny components: a width of 6 minus 10 becomes 0 instead of -4.
juce::Rectangle<int> nonNegative (int x, int y, int w, int h) { return { x, y, std::max (0, w), std::max (0, h) }; }

// Labels let mouse clicks through to the card beneath, and a minimum scale of 1 rules out
// squeezing the text.
void styleLabel (juce::Label& label, juce::uint32 colour)
{
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setFont (quillo::ui::uiFont (11.0f));
    label.setBorderSize ({});
    label.setMinimumHorizontalScale (1.0f);
    label.setInterceptsMouseClicks (false, false);
}

// Replaces the colour's own alpha instead of multiplying it; an opacity of 0.4 gives 102.
juce::Colour atOpacity (juce::uint32 argb, float opacity)
{
    return juce::Colour (argb).withAlpha ((juce::uint8) juce::roundToInt (opacity * 255.0f));
}

} // namespace

//==============================================================================
VariationIconButton::VariationIconButton (Kind k) : StyledButton ({}, Secondary), kind (k)
{
    if (kind == Kind::Recycle)
        icon = juce::ImageCache::getFromMemory (QuilloBinaryData::recycle_button_png, QuilloBinaryData::recycle_button_pngSize);
}

VariationIconButton::~VariationIconButton() = default;

void VariationIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The base class draws the button body first, so the symbol must follow it to stay visible.
    StyledButton::paintButton (g, highlighted, down);
    const float opacity = isEnabled() ? 1.0f : 0.4f;
    const auto box = nonNegative (5, 5, getWidth() - 10, getHeight() - 10);

    if (kind == Kind::Play)
    {
        if (! playing)
        {
            // Centres an 8 by 10 triangle inside the 5 pixel inset. For a 28 by 32 button the box
            // is 18 by 22, which puts x at 10 and y at 11; the integer division keeps both on
            // whole pixels.
            const float x = 5.0f + (float) ((box.getWidth() - 8) / 2), y = 5.0f + (float) ((box.getHeight() - 10) / 2);
            juce::Path triangle;
            triangle.addTriangle (x, y, x, y + 10.0f, x + 8.0f, y + 5.0f);
            g.setColour (atOpacity (0xffff8c00, opacity));
            g.fillPath (triangle);
        }
        else
        {
            const auto square = juce::Rectangle<float> (7.0f, 7.0f).withCentre (box.toFloat().getCentre());
            g.setColour (atOpacity (0xff241300, opacity));
            g.fillRoundedRectangle (square, 1.5f);
        }
        return;
    }

    if (icon.isValid())
    {
        // The smaller ratio keeps the proportions and fits both sides: a 64 by 32 image in a 20 by
        // 20 box scales by 0.3125 to 20 by 10.
        const float scale = std::min ((float) box.getWidth() / (float) icon.getWidth(),
                                      (float) box.getHeight() / (float) icon.getHeight());
        const auto target = juce::Rectangle<float> ((float) icon.getWidth() * scale, (float) icon.getHeight() * scale)
                                .withCentre (box.toFloat().getCentre());
        g.setOpacity (opacity);
        g.drawImage (icon, target);
    }
}

//==============================================================================
juce::String VariationCard::methodTag (const juce::String& id)
{
    // Falls back to the id both for an unknown method and for a known one without a tag.
    const auto* names = namesOf (id);
    return names != nullptr && names->tag != nullptr ? juce::String (names->tag) : id;
}

juce::String VariationCard::methodDisplayName (const juce::String& id)
{
    const auto* names = namesOf (id);
    return names != nullptr ? juce::translate (names->display) : id;
}

// A stem "Song" with id "drum_mutation" and label "A" gives "Song_DrumMut_A.mid"; an empty label
// drops its underscore too. The extension is joined before the name is made legal, so shortening a
// very long name still keeps it.
juce::String VariationCard::exportNameFor (const juce::String& stem, const juce::String& id, const juce::String& label)
{
    return juce::File::createLegalFileName (stem + "_" + methodTag (id) + (label.isNotEmpty() ? "_" + label : juce::String())
                                            + ".mid");
}

// Cuts fixed columns from the right, then play from the left, and shares the rest between
// thumbnail and text. With a width of 600 and a save column of 54, the inner 588 pixels lose 220
// on the right and 32 for play, leaving 336: 108 for the thumbnail, a gap of 4 and 224 for the
// text. Too little width yields empty cells, as the rectangle cuts never take more than is there.
VariationCard::ListColumns VariationCard::listColumns (int width, int height)
{
    ListColumns c;
    auto area = nonNegative (6, 0, width - 12, height);
    // Each call shrinks the shared area and also removes a 4 pixel gap, so the calls below run
    // from the rightmost column inwards and their order is the visible order reversed.
    const auto column = [&area] (int w)
    {
        const auto r = area.removeFromRight (w);
        area.removeFromRight (4);
        return r;
    };
    c.drag = column (26);
    c.select = column (30);
    c.stack = column (30);
    // Wide enough for the button to show Save, and Saved once the result is saved.
    const int saveWidth = juce::jmax (54, quillo::ui::StyledButton::widthToFit (juce::translate ("Save"), false),
                                      quillo::ui::StyledButton::widthToFit (juce::translate ("Saved"), false));
    c.save = column (saveWidth);
    c.reuse = column (30);
    c.source = column (26);
    c.play = area.removeFromLeft (28);
    area.removeFromLeft (4);
    const int left = area.getWidth();
    // The thumbnail gives way before the text does: 150 pixels left give it 70, from 188 upwards
    // it stays at 108, and at 140 or less it asks for 60. The last bound stops it from exceeding
    // what is left, so 40 gives 40.
    const int thumb = std::min ({ left < 141 ? 60 : left - 80, 108, left });
    c.thumbnail = area.removeFromLeft (thumb);
    area.removeFromLeft (4);
    c.text = area;
    return c;
}

VariationCard::VariationCard (const juce::File& f, const juce::String& id, const juce::String& label,
                              const juce::String& name, const NotePattern& p)
    : file (f), pattern (p), algorithmId (id), exportName (name)
{
    addAndMakeVisible (thumbnail);
    // Listening to nested children as well means mouseUp also receives clicks on the gutter and
    // must filter them.
    thumbnail.addMouseListener (this, true);
    thumbnail.getModel().setFile (file);
    thumbnail.getModel().setDisplayName (exportName);
    thumbnail.setPattern (pattern);
    // Sets the drawn axis to the same snapped loop length that loopAxisBeats reports, so that a
    // loop fraction means the same beat in the thumbnail and in the detail view.
    thumbnail.getModel().setAxisBeatsOverride (std::max (0.0, AuditionEngine::snappedLoopBeats (pattern.lastNoteEndBeats, pattern.beatsPerBar)));
    thumbnail.getModel().setLooks ({ .showKeyboard = true });
    thumbnail.setGutterWidth (40);

    nameLabel.setText (file.getFileName(), juce::dontSendNotification);
    styleLabel (nameLabel, 0xffe8e8e8);
    methodLabel.setText (methodDisplayName (algorithmId) + " - " + (label.isNotEmpty() ? label : juce::translate ("Variant")),
                         juce::dontSendNotification);
    styleLabel (methodLabel, 0xff8a8a8a);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (methodLabel);

    // These buttons take their enabled state from one check at construction. The thumbnail's
    // gutter buttons check the file again each time they are rebuilt.
    const bool usable = fileUsable();
    recycleButton.setTooltip (juce::translate ("Use this variation as the source for further generation"));
    saveButton.setTooltip (juce::translate ("Save this variation to your library"));
    // Testing the action inside the lambda lets the owner fill in actions after construction, and
    // makes an unset one a no-op.
    recycleButton.onClick = [this] { if (actions.recycle) actions.recycle(); };
    saveButton.onClick = [this] { if (actions.save) actions.save(); };
    sendButton.onClick = [this] { if (actions.sendToStack) actions.sendToStack(); };
    for (juce::Component* c : { (juce::Component*) &recycleButton, (juce::Component*) &saveButton, (juce::Component*) &sendButton })
    {
        c->setEnabled (usable);
        addAndMakeVisible (*c);
    }

    playButton.setEnabled (usable);
    playButton.setTooltip (juce::translate ("Play"));
    playButton.onClick = [this] { pressPlay(); };
    // Added without being shown, because a separate play button and drag gutter belong to the list
    // layout; setLayoutMode makes them visible.
    addChildComponent (playButton);

    ThumbnailGutter::ButtonConfig drag;
    drag.id = "drag";
    drag.tooltip = drag.label = juce::translate ("Drag MIDI file to DAW or desktop");
    drag.onDrag = [this] { thumbnail.exportSourceFile(); };
    drag.enabled = usable;
    dragGutter.setButtons ({ drag });
    addChildComponent (dragGutter);

    selectToggle.setEnabled (usable);
    selectToggle.setTooltip (juce::translate ("Select this variation for batch save / drag"));
    selectToggle.onChange = [this] (bool on)
    {
        // The flag is stored before the callback runs, so a listener that reads the selection sees
        // the new state.
        selected = on;
        if (actions.selectionChanged)
            actions.selectionChanged();
    };
    addAndMakeVisible (selectToggle);

    updateGutterButtons();
}

// Undoes the listener registration from the constructor, so the thumbnail does not keep a pointer
// to a card that is being destroyed.
VariationCard::~VariationCard()
{
    thumbnail.removeMouseListener (this);
}

// Asks the file system on each call, so the answer can change during the card's life. A folder
// does not count as usable.
bool VariationCard::fileUsable() const { return file.getFullPathName().isNotEmpty() && file.existsAsFile(); }

// A pattern whose last note ends at or before zero reports 0, meaning no beat axis.
double VariationCard::loopAxisBeats() const
{
    return pattern.lastNoteEndBeats > 0.0 ? AuditionEngine::snappedLoopBeats (pattern.lastNoteEndBeats, pattern.beatsPerBar) : 0.0;
}

// Changes the caption only when it differs, but disables the button every time, so repeated calls
// are harmless. The list's save column is sized for this longer or shorter caption as well.
void VariationCard::markSaved()
{
    saved = true;
    const auto caption = juce::translate ("Saved");
    if (saveButton.getButtonText() != caption)
    {
        saveButton.setButtonText (caption);
        saveButton.repaint();
    }
    saveButton.setEnabled (false);
}

void VariationCard::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    selectToggle.setOn (shouldBeSelected, false);
}

// Only repaints, since both source marks are drawn by the card itself and need no layout change.
void VariationCard::setRecycledSource (bool isSource)
{
    if (recycledSource == isSource)
        return;
    recycledSource = isSource;
    repaint();
}

// The mode is stored first because updateGutterButtons and resized both read it. Calling this with
// the current mode does nothing.
void VariationCard::setLayoutMode (LayoutMode mode)
{
    if (mode == layoutMode)
        return;
    layoutMode = mode;
    const bool list = mode == LayoutMode::List;
    playButton.setVisible (list);
    dragGutter.setVisible (list);
    thumbnail.getModel().setShowKeyboard (! list);
    thumbnail.setGutterWidth (list ? 24 : 40);
    // Places the gutter by hand: if the thumbnail keeps its size, the later setBounds in resized()
    // triggers no layout inside it, and the gutter would stay at its old width.
    const int gw = std::min (thumbnail.getGutterWidth(), thumbnail.getWidth());
    thumbnail.getGutter().setBounds (thumbnail.getWidth() - gw, 0, gw, thumbnail.getHeight());
    thumbnail.repaint();
    updateGutterButtons();
    resized();
    repaint();
}

// Brings the gutter, the list's play button and the playhead in line with the new state. It only
// shows playback; starting and stopping happen elsewhere.
void VariationCard::setPlaying (bool shouldPlay)
{
    playing = shouldPlay;
    thumbnail.getGutter().setPlaying (shouldPlay);
    if (playButton.playing != shouldPlay)
    {
        playButton.playing = shouldPlay;
        playButton.setSelected (shouldPlay);
        playButton.repaint();
    }
    playButton.setTooltip (juce::translate (shouldPlay ? "Stop" : "Play"));
    // A negative fraction means no playhead and zero means no playback axis. Checking first avoids
    // repainting the thumbnail on each repeated stop.
    if (! shouldPlay && (thumbnail.getModel().getPlayheadFraction() >= 0.0f || thumbnail.getModel().getPlaybackAxisBeats() != 0.0))
    {
        thumbnail.getModel().setPlayheadFraction (-1.0f);
        thumbnail.getModel().setPlaybackAxisBeats (0.0);
        thumbnail.repaint();
    }
    updateGutterButtons();
}

// Rebuilds the whole set instead of editing it. Cards get play or stop, expand and drag; list rows
// get only expand, since play and drag have their own columns there.
void VariationCard::updateGutterButtons()
{
    const bool usable = fileUsable();
    const bool cards = layoutMode == LayoutMode::Cards;
    std::vector<ThumbnailGutter::ButtonConfig> buttons;
    if (cards)
    {
        ThumbnailGutter::ButtonConfig play;
        // The id changes with the state as well as the tooltip, so the button must be rebuilt
        // whenever playing changes, which setPlaying does last.
        play.id = playing ? "stop" : "play";
        play.tooltip = play.label = juce::translate (playing ? "Stop" : "Play");
        play.onClick = [this] { pressPlay(); };
        play.enabled = usable;
        buttons.push_back (std::move (play));
    }
    ThumbnailGutter::ButtonConfig expand;
    expand.id = "expand";
    expand.tooltip = expand.label = juce::translate ("Open detailed piano roll");
    expand.onClick = [this] { openDetail(); };
    expand.enabled = usable;
    buttons.push_back (std::move (expand));
    if (cards)
    {
        ThumbnailGutter::ButtonConfig drag;
        drag.id = "drag";
        drag.tooltip = drag.label = juce::translate ("Drag MIDI file to DAW or desktop");
        drag.onDrag = [this] { thumbnail.exportSourceFile(); };
        drag.enabled = usable;
        buttons.push_back (std::move (drag));
    }
    thumbnail.setGutterButtons (std::move (buttons));
}

// Opens the detail view on a plain click on a row's thumbnail. The component test drops clicks on
// the card itself and on the gutter's children, which also arrive here.
void VariationCard::mouseUp (const juce::MouseEvent& e)
{
    if (layoutMode != LayoutMode::List || e.eventComponent != &thumbnail)
        return;
    // Requires release at exactly the press position, so even a one pixel offset counts as a drag
    // and opens nothing.
    if (e.position != e.mouseDownPosition)
        return;
    openDetail();
}

// Does nothing without a handler or without notes. The accessor lets the detail view edit this
// card's loop region directly, and it becomes inert once the card is deleted.
void VariationCard::openDetail()
{
    if (! actions.openDetail || pattern.notes.empty())
        return;
    const auto accessor = thumbnailLoopAccessor (*this, thumbnail, loopRegion, loopAxisBeats());
    actions.openDetail (pattern, file, file.getFileNameWithoutExtension(), accessor);
}

void VariationCard::resized()
{
    const int W = getWidth(), H = getHeight();
    if (layoutMode == LayoutMode::Cards)
    {
        // Tiles are cut from the bottom up and the thumbnail takes what remains. At 200 by 150 the
        // inner area is 190 by 140; buttons 18, method 14, name 16 and three gaps of 3 leave a
        // thumbnail 86 high. In the button row, the save button gets the remaining 93 pixels.
        auto area = nonNegative (5, 5, W - 10, H - 10);
        auto buttons = area.removeFromBottom (std::min (18, area.getHeight()));
        area.removeFromBottom (3);
        methodLabel.setBounds (area.removeFromBottom (14));
        nameLabel.setBounds (area.removeFromBottom (16));
        area.removeFromBottom (3);
        thumbnail.setBounds (area);
        recycleButton.setBounds (buttons.removeFromLeft (30));
        sendButton.setBounds (buttons.removeFromRight (30));
        buttons.removeFromRight (3);
        selectToggle.setBounds (buttons.removeFromRight (28));
        buttons.removeFromLeft (3);
        buttons.removeFromRight (3);
        saveButton.setBounds (buttons);
        // Lies over the thumbnail's top left corner, which is why it is drawn in
        // paintOverChildren.
        sourceBadge = { 8, 8, 50, 16 };
        return;
    }

    const auto c = listColumns (W, H);
    // Takes the horizontal extent from the column and limits the height to what lies below y, so
    // very low rows collapse to zero height instead of spilling over.
    const auto rowPart = [H] (juce::Rectangle<int> column, int y, int h) { return nonNegative (column.getX(), y, column.getWidth(), std::min (h, H - y)); };
    playButton.setBounds (rowPart (c.play, 4, H - 8));
    thumbnail.setBounds (rowPart (c.thumbnail, 4, H - 8));
    const auto text = c.text.reduced (2, 0);
    // The name gets one pixel more than half: in a row 36 high it takes 17 from y 2, and the
    // method line takes the other 15 from y 19, leaving 2 pixels free at the bottom.
    const int nameHeight = std::min ((H - 4) / 2 + 1, std::max (0, H - 4));
    nameLabel.setBounds (nonNegative (text.getX(), 2, text.getWidth(), nameHeight));
    methodLabel.setBounds (nonNegative (text.getX(), 2 + nameHeight, text.getWidth(), H - 4 - nameHeight));
    recycleButton.setBounds (rowPart (c.reuse, 4, H - 8));
    saveButton.setBounds (rowPart (c.save, 3, H - 6));
    sendButton.setBounds (rowPart (c.stack, 4, H - 8));
    selectToggle.setBounds (rowPart (c.select.withTrimmedLeft (1).withTrimmedRight (1), 8, H - 16));
    dragGutter.setBounds (nonNegative (c.drag.getX(), (H - 30) / 2, c.drag.getWidth(), 30));
    // No child component sits in this cell; it only marks where paint centres the star.
    sourceBadge = { c.source.getX(), 0, c.source.getWidth(), H };
}

void VariationCard::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const bool list = layoutMode == LayoutMode::List;
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (bounds, 3.0f);
    // Tint and left bar go on before the outline so that the border stays visible on top of them.
    if (list && recycledSource)
    {
        g.setColour (juce::Colour (0x1aff8c00));
        g.fillRoundedRectangle (bounds, 3.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (0, 0, 2, getHeight());
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    // The half pixel inset puts the one pixel stroke on pixel centres, which keeps straight edges
    // sharp and inside the bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, bounds.getWidth() - 1.0f), std::max (0.0f, bounds.getHeight() - 1.0f),
                            3.0f, 1.0f);
    if (list && recycledSource)
    {
        const float cx = (float) (sourceBadge.getX() + sourceBadge.getWidth() / 2);
        const float cy = (float) (sourceBadge.getY() + sourceBadge.getHeight() / 2);
        juce::Path star;
        // Alternates radius 8 and 4 in steps of 36 degrees, starting at -90, which points up.
        // Point 0 lies 8 pixels above the centre, point 1 is an inner corner at -54 degrees, and
        // ten points close a five-pointed star.
        for (int k = 0; k < 10; ++k)
        {
            const float radius = (k % 2) == 0 ? 8.0f : 4.0f;
            const float angle = juce::degreesToRadians (-90.0f + 36.0f * (float) k);
            const juce::Point<float> p (cx + radius * std::cos (angle), cy + radius * std::sin (angle));
            if (k == 0)
                star.startNewSubPath (p);
            else
                star.lineTo (p);
        }
        star.closeSubPath();
        g.setColour (juce::Colour (0xffff8c00));
        g.fillPath (star);
    }
}

// Runs after the children have painted; drawn in paint, the badge would be covered by the
// thumbnail.
void VariationCard::paintOverChildren (juce::Graphics& g)
{
    if (layoutMode != LayoutMode::Cards || ! recycledSource)
        return;
    g.setColour (juce::Colour (0xffff8c00));
    g.fillRoundedRectangle (sourceBadge.toFloat(), 3.0f);
    g.setColour (juce::Colours::white);
    g.setFont (quillo::ui::uiFont (10.0f));
    g.drawText (juce::translate ("Source"), sourceBadge, juce::Justification::centred, false);
}

//==============================================================================
VariationResultsContent::~VariationResultsContent() = default;

// Draws the caption strip only in view mode 1, at most 20 pixels high, with its separator on the
// strip's last pixel row.
void VariationResultsContent::paint (juce::Graphics& g)
{
    if (viewMode != 1)
        return;
    const int header = std::min (20, getHeight());
    g.setColour (juce::Colour (0xff242424));
    g.fillRect (0, 0, getWidth(), header);
    if (getWidth() > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (0, header - 1, getWidth(), 1);
    }
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (captionFont());
    quillo::ui::drawColumnCaptions (g, captions(), captionSqueeze);
}

// Shared by layout and drawing, so captions are drawn in the same font they were measured with.
juce::Font VariationResultsContent::captionFont() { return quillo::ui::uiFont (10.0f); }

std::vector<quillo::ui::ColumnCaption> VariationResultsContent::captions() const
{
    if (viewMode != 1)
        return {};
    // Uses the rows' own column calculation with this component's width, so captions line up as
    // long as the rows start at the same left edge and are equally wide.
    const auto c = VariationCard::listColumns (getWidth(), std::min (20, getHeight()));
    // Translates before changing case, because the table is keyed by the mixed-case English text
    // and an upper-case key would find no entry.
    const auto caption = [] (const char* text, juce::Rectangle<int> cell, juce::Justification j)
    { return quillo::ui::ColumnCaption { quillo::text::toUpperCase (juce::translate (text)), cell, j }; };
    const auto left = juce::Justification::centredLeft, centred = juce::Justification::centred;
    // Listed from left to right as the columns appear. The play column has no caption.
    return quillo::ui::layOutColumnCaptions ({ caption (NEEDS_TRANS ("Preview"), c.thumbnail, left),
                                               caption (NEEDS_TRANS ("Name / Method"), c.text, left),
                                               caption (NEEDS_TRANS ("Src"), c.source, centred),
                                               caption (NEEDS_TRANS ("Reuse"), c.reuse, centred),
                                               caption (NEEDS_TRANS ("Save"), c.save, centred),
                                               caption (NEEDS_TRANS ("Stack"), c.stack, centred),
                                               caption (NEEDS_TRANS ("Sel"), c.select, centred),
                                               caption (NEEDS_TRANS ("Drag"), c.drag, centred) },
                                             captionFont(), captionSqueeze);
}
