/*
 * Draws and runs one variation's row in the rhythm panel, together with the group header, column
 * captions and colour legend around it. A row keeps its own Data and reports user actions through
 * hooks, passing its row key; fresh results come back in through setResult. rowColumns is the
 * shared geometry that keeps captions above the row parts they name. resized works out the areas
 * and which controls show, and paint draws into those stored areas, so a change that affects
 * layout needs resized before repaint. Methods that enable controls or set tooltips finish with
 * applyDeclineLocks, which puts a declined row back into its locked state.
 */
#include "ui/rhythm/RhythmRow.h"

#include "app/text/CaseMapping.h"
#include "core/audition/AuditionEngine.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/FeatureIcons.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

using quillo::ui::uiFont;
using Row = QuilloRhythmTransformPanel::RhythmRow;

namespace
{
const juce::Colour cardFill (0xff141414), outline (0xff3a3a3a), textColour (0xffe8e8e8), dimText (0xff8a8a8a),
    accent (0xffff8c00);

juce::Rectangle<int> takeRight (juce::Rectangle<int>& space, int width)
{
    // A request wider than what is left is cut down to the remainder, so in a tight row the later
    // columns shrink to nothing instead of overlapping the earlier ones.
    return space.removeFromRight (juce::jmin (width, juce::jmax (0, space.getWidth())));
}

juce::Rectangle<int> takeLeft (juce::Rectangle<int>& space, int width)
{
    return space.removeFromLeft (juce::jmin (width, juce::jmax (0, space.getWidth())));
}

void gap (juce::Rectangle<int>& space, bool fromRight)
{
    if (fromRight)
        takeRight (space, 4);
    else
        takeLeft (space, 4);
}
} // namespace

// Space is handed out by priority: the right-hand columns first, then play, preview and icons from
// the left, and the name gets what remains. In a narrow row kept stays an empty rectangle, and
// callers rely on that.
RhythmRowColumns rowColumns (juce::Rectangle<int> area, bool wide)
{
    RhythmRowColumns columns;
    columns.wide = wide;
    auto space = area.reduced (6, 0);
    columns.stack = takeRight (space, wide ? 34 : 30);
    gap (space, true);
    int saveWidth = 26;
    if (wide)
    {
        const auto font = uiFont (13.0f);
        // Both labels are measured so that the column keeps its width when the button changes from
        // Save to Saved. The text counts as at least 24 and at most 100 wide, plus 30 of padding,
        // so the column is between 54 and 130.
        const int measured = juce::jmax (font.getStringWidth (TRANS ("Save")), font.getStringWidth (TRANS ("Saved")));
        saveWidth = measured < 24 ? 54 : juce::jmin (measured, 100) + 30;
    }
    columns.save = takeRight (space, saveWidth);
    gap (space, true);
    if (wide)
    {
        columns.kept = takeRight (space, 104);
        gap (space, true);
    }
    columns.play = takeLeft (space, 28);
    gap (space, false);
    // 118 is the room kept for what follows: a gap of 4, icons of 20, another gap of 4 and 90 for
    // the name. A wide area of 600 with a save column of 60 has 346 left here, so the preview
    // takes 228 and the name ends up with 90. Below the minimum of 60 the name gives way first.
    columns.preview = takeLeft (space, juce::jlimit (60, 240, space.getWidth() - 118));
    gap (space, false);
    columns.icons = takeLeft (space, 20);
    gap (space, false);
    columns.name = space;
    return columns;
}

// The first text is the short one painted in the row's bottom strip, the second the longer one
// used as a tooltip. A status without a case gives two empty strings.
std::pair<juce::String, juce::String> declineTextFor (SkeletonTransform::TransformOutcome::Status status)
{
    using S = SkeletonTransform::TransformOutcome::Status;
    // TRANS runs here on the pointer, while NEEDS_TRANS at each call only marks the literal so
    // that translation tools can find it. A new text needs the marker too.
    const auto pair = [] (const char* shortText, const char* longText) { return std::make_pair (TRANS (shortText), TRANS (longText)); };
    switch (status)
    {
        case S::NoFreeSteps: return pair (NEEDS_TRANS ("No free offbeat step - More Hits cannot add anything"), NEEDS_TRANS ("More Hits only fills free offbeat sixteenths, and this file has none left"));
        case S::NoMovableHits: return pair (NEEDS_TRANS ("No kick or snare to move - Syncopate cannot run"), NEEDS_TRANS ("Syncopate pushes kicks and snares onto the offbeats, and this file has neither"));
        case S::NoNotesLeft: return pair (NEEDS_TRANS ("This density would remove every note"), NEEDS_TRANS ("Simplify never removes kicks and snares, and this file has neither - at this density nothing would be left"));
        case S::NoKickOrSnare: return pair (NEEDS_TRANS ("No kick or snare - nothing to rebuild"), NEEDS_TRANS ("Half Time rebuilds the kick and snare of a loop, and this file has neither"));
        case S::NothingToDouble: return pair (NEEDS_TRANS ("Nothing to double - no kick, no snare, no free step"), NEEDS_TRANS ("Double Time rebuilds the kick and snare and doubles the hats into free sixteenths, and this file offers none of the three"));
        case S::NotLoopable: return pair (NEEDS_TRANS ("This file cannot carry a cycle"), NEEDS_TRANS ("Polymeter needs a bar count it can divide, and this file has an odd number of bars"));
        case S::NothingToShift: return pair (NEEDS_TRANS ("Polymeter needs two drum lines"), NEEDS_TRANS ("Polymeter walks the kick against the rest of the kit, and this file does not have two lines to play off each other"));
        case S::TooEvenToWalk: return pair (NEEDS_TRANS ("This beat is too even to walk"), NEEDS_TRANS ("Polymeter moves one drum against the others, and every line here sits so evenly that moving it lands on the same beat again"));
        default: return {};
    }
}

//==== Buttons ======================================================================
Row::RowPlayButton::RowPlayButton() : StyledButton ("", StyledButton::Secondary)
{
    pulseTick.owner = this;
}

void Row::RowPlayButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    StyledButton::paintButton (g, highlighted, down);
    const auto box = getLocalBounds().toFloat().reduced (5.0f);
    const float alpha = isEnabled() ? 1.0f : 0.4f;
    if (playing)
    {
        g.setColour (juce::Colour (0xff241300).withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (juce::Rectangle<float> (7.0f, 7.0f).withCentre (box.getCentre()), 1.5f);
        // The phase comes from the system's millisecond counter, so no animation state is stored
        // and two playing buttons would pulse in step. The alpha goes from 0.6 at t = 0 down to
        // 0.25 at t = 600 and back. With the 50 ms timer that setPlaying starts, one cycle spans
        // 24 ticks.
        const auto t = (double) (juce::Time::getMillisecondCounter() % 1200);
        const auto pulse = 0.25 + 0.35 * (0.5 + 0.5 * std::cos (juce::MathConstants<double>::twoPi * t / 1200.0));
        g.setColour (accent.withAlpha ((float) pulse));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 5.0f, 1.5f);
    }
    else
    {
        const auto c = box.getCentre();
        juce::Path triangle;
        triangle.addTriangle (c.x - 4.0f, c.y - 5.0f, c.x - 4.0f, c.y + 5.0f, c.x + 4.0f, c.y);
        g.setColour (accent.withMultipliedAlpha (alpha));
        g.fillPath (triangle);
    }
}

// kind picks the drawing: 0 is a magnifier, 1 an arrow above a line, anything else a grip of six
// dots. Dragging out works for kind 2 alone.
Row::RowIconButton::RowIconButton (int k) : juce::Button ("icon"), kind (k) {}

void Row::RowIconButton::mouseDown (const juce::MouseEvent& e)
{
    // Cleared at each press, which lets one press start at most one drag.
    dragFired = false;
    juce::Button::mouseDown (e);
}

void Row::RowIconButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::Button::mouseDrag (e);
    if (! isEnabled() || kind != 2 || dragFired)
        return;
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (! parent->isEnabled())
            return;
    // The distance is rounded first, so 3.6 pixels already counts as 4 and starts the drag, while
    // 3.4 does not.
    if (juce::roundToInt (e.getDistanceFromDragStart()) >= 4)
    {
        // Set before the callback, so drag events that arrive while it runs cannot start a second
        // one.
        dragFired = true;
        if (onDragOut)
            onDragOut();
    }
}

void Row::RowIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    if (highlighted || down)
    {
        g.setColour (juce::Colour (down ? 0xe63a3a3a : 0x8c3a3a3a));
        g.fillRoundedRectangle (bounds.reduced (1.0f), 3.0f);
    }
    const auto colour = ! isEnabled() ? juce::Colour (0x668a8a8a) : highlighted ? textColour : dimText;
    const auto c = bounds.getCentre();
    if (kind == 0)
    {
        // For the 18 by 18 button that resized lays out, this gives 19.2, slightly larger than the
        // button itself. The cap keeps the glyph at that size on bigger buttons.
        const float size = juce::jmin (19.2f, juce::jmin (bounds.getWidth(), bounds.getHeight()) * 1.0666667f);
        FeatureIcons::paintMagnifier (g, juce::Rectangle<float> (size, size).withCentre (c), colour, juce::Colours::transparentBlack);
    }
    else if (kind == 1)
    {
        g.setColour (colour);
        // The stem ends 0.5 above the centre, exactly where the arrow head begins, so the two read
        // as one shape. Move them together.
        g.fillRect (juce::Rectangle<float> (2.0f, 7.0f).withCentre ({ c.x, c.y - 4.0f }));
        juce::Path head;
        head.addTriangle (c.x - 4.0f, c.y - 0.5f, c.x + 4.0f, c.y - 0.5f, c.x, c.y + 3.5f);
        g.fillPath (head);
        g.fillRect (juce::Rectangle<float> (12.0f, 1.5f).withCentre ({ c.x, c.y + 5.5f }));
    }
    else
    {
        g.setColour (colour);
        for (int column = 0; column < 2; ++column)
            for (int line = 0; line < 3; ++line)
                g.fillRect (juce::Rectangle<float> (3.0f, 3.0f).withCentre ({ c.x - 2.5f + 5.0f * column, c.y - 5.0f + 5.0f * line }));
    }
}

//==== Row ==========================================================================
Row::RhythmRow (Data d) : data (std::move (d))
{
    displayName = QuilloRhythmTransformPanel::rowDisplayName (data.name, data.group, data.companionPartOnly);
    groupLabelText = TRANS (data.groupLabel);
    refreshMeasurementText();

    thumbnail.setGutterWidth (0);
    thumbnail.setGutterButtons ({});
    thumbnail.getModel().setFile (data.resultFile);
    thumbnail.getModel().setDisplayName (dragFileName());
    thumbnail.getModel().setLooks ({ .colourByChannel = false });
    // The row listens to its thumbnail so that a click on the preview also reaches Row::mouseUp.
    thumbnail.addMouseListener (this, false);
    thumbnail.callbacks().onClick = [this] (double fraction)
    {
        // The click is only noted here. mouseUp acts on it, because it has to settle the selection
        // before the seek.
        data.clickFraction = juce::jlimit (0.0, 1.0, fraction);
        data.clickPending = true;
    };
    addAndMakeVisible (thumbnail);
    showPattern (data.pattern, data.noteClasses);

    if (data.parameter.has_value())
    {
        // Range and value are set before the callbacks are attached, so filling the slider cannot
        // be mistaken for a change by the user.
        amountSlider.setRange (data.parameter->min, data.parameter->max, 1.0);
        amountSlider.setValue (data.amount, juce::dontSendNotification);
        amountSlider.setDoubleClickReturnValue (true, data.parameter->defaultValue);
        amountSlider.setScrollWheelEnabled (false);
        amountSlider.setColour (juce::Slider::backgroundColourId, outline);
        amountSlider.setColour (juce::Slider::trackColourId, accent);
        amountSlider.setColour (juce::Slider::thumbColourId, textColour);
        amountSlider.setTooltip (TRANS ("Drag to change this variation"));
        amountSlider.onDragStart = [this] { dragging = true; };
        amountSlider.onDragEnd = [this]
        {
            // Cleared before the commit, so a value change from here on counts as a commit and not
            // as a preview.
            dragging = false;
            if (hooks.onAmountCommit)
                hooks.onAmountCommit (rowKey());
        };
        amountSlider.onValueChange = [this]
        {
            const int value = juce::roundToInt (amountSlider.getValue());
            // The slider's double is rounded to the whole amount the row stores. If that has not
            // changed there is nothing to report.
            if (value == data.amount)
                return;
            // Stored before the callback, since the hook receives the row key and not the new
            // amount.
            data.amount = value;
            repaint();
            // While the thumb is being dragged each new amount is a preview, and onDragEnd sends
            // the one commit. A change made without a drag commits at once.
            const auto& callback = dragging ? hooks.onAmountPreview : hooks.onAmountCommit;
            if (callback)
                callback (rowKey());
        };
        addAndMakeVisible (amountSlider);
    }

    const bool hasNotes = ! data.pattern.notes.empty();
    playButton.setTooltip (TRANS ("Play this pattern in a loop"));
    playButton.setEnabled (hasNotes);
    playButton.onClick = [this] { if (hooks.onPlay) hooks.onPlay (rowKey()); };
    pianoRollButton.setTooltip (TRANS ("View detailed piano roll"));
    pianoRollButton.setEnabled (hasNotes);
    pianoRollButton.onClick = [this] { if (hooks.onOpenDetail) hooks.onOpenDetail (rowKey()); };
    saveIcon.setTooltip (TRANS ("Save this variation to your library"));
    saveIcon.onClick = [this] { if (hooks.onSave) hooks.onSave (rowKey()); };
    saveButton.setTooltip (TRANS ("Save this variation to your library"));
    saveButton.onClick = [this] { if (hooks.onSave) hooks.onSave (rowKey()); };
    stackButton.onClick = [this] { if (hooks.onSendToStack) hooks.onSendToStack (rowKey()); };
    dragHandle.setTooltip (TRANS ("Drag into your DAW"));
    dragHandle.onDragOut = [this] { startDragExport(); };
    // Each chip sends a fixed answer and ignores its own new on/off state, so pressing the chip
    // that is already lit asks for the same pattern again. showPattern sets which chip is lit.
    resultChip.onChange = [this] (bool) { if (hooks.onShowOriginal) hooks.onShowOriginal (rowKey(), false); };
    originalChip.onChange = [this] (bool) { if (hooks.onShowOriginal) hooks.onShowOriginal (rowKey(), true); };
    resultChip.setOn (true, false);
    originalChip.setOn (false, false);
    originalChip.setEnabled (false);

    for (auto* child : std::initializer_list<juce::Component*> { &playButton, &pianoRollButton, &saveIcon, &stackButton,
                                                                 &dragHandle, &saveButton })
        addAndMakeVisible (child);
    // The chips start hidden; resized shows them while the row is selected and not declined.
    addChildComponent (resultChip);
    addChildComponent (originalChip);
    // Comes last because it ends in applyDeclineLocks, which has to override the enabled states
    // and tooltips set above.
    setSaved();
}

Row::~RhythmRow()
{
    thumbnail.removeMouseListener (this);
}

void Row::startDragExport()
{
    // File and name are handed to the model again right before the export, so it works from the
    // row's current result.
    thumbnail.getModel().setFile (data.resultFile);
    thumbnail.getModel().setDisplayName (dragFileName());
    thumbnail.exportSourceFile();
}

void Row::refreshMeasurementText()
{
    if (data.keptFraction.has_value())
    {
        keptValue = juce::jlimit (0.0, 1.0, *data.keptFraction);
        measurementText = juce::String (juce::roundToInt (keptValue * 100.0)) + "%";
    }
    else
    {
        // -1 marks a row without a measurement. resized and paint test for keptValue >= 0, so a
        // real 0% is still shown.
        keptValue = -1.0;
        measurementText = TRANS ("-");
    }
}

// Builds the name as source, underscore, label and extension. Without a source name or a label,
// the result file's own name is used.
juce::String Row::dragFileName() const
{
    const auto& label = data.variantLabel;
    if (data.sourceName.isEmpty() || label.isEmpty())
        return data.resultFile.getFileName();
    auto source = data.sourceName;
    // Source and label together are held to 120 characters by shortening the source, so the label
    // that tells variations apart stays whole. A source of 110 with a label of 20 is cut to 100. A
    // label of 120 or more leaves no room to share, and the source is then not cut.
    if (label.length() < 120 && source.length() + label.length() > 120)
        source = source.substring (0, 120 - label.length());
    return juce::File::createLegalFileName (source + "_" + label + ".mid");
}

// An empty class list stands for the original pattern, and it decides both showOriginal and which
// chip is lit.
void Row::showPattern (const NotePattern& pattern, const std::vector<int>& classes)
{
    showOriginal = classes.empty();
    auto shown = pattern;
    // Corrected on a copy, so the caller's pattern keeps its value while the thumbnail and the
    // axis calculation get a usable bar length.
    if (shown.beatsPerBar <= 0.0)
        shown.beatsPerBar = 4.0;
    thumbnail.setPattern (shown);
    thumbnail.getModel().setBeatsPerBar (shown.beatsPerBar);
    thumbnail.getModel().setAxisBeatsOverride (AuditionEngine::displayAxisBeats (shown.lastEventBeats, shown.lastNoteEndBeats, shown.beatsPerBar));
    thumbnail.getModel().setNoteClasses (classes, true);
    resultChip.setOn (! classes.empty(), false);
    originalChip.setOn (classes.empty(), false);
    thumbnail.repaint();
}

// Takes over a newly computed result for the same row. The data is replaced in every case, but the
// preview is redrawn only if the row is not showing the original, so a user who is comparing keeps
// the view they chose.
void Row::setResult (const juce::File& file, const NotePattern& pattern, std::vector<int> classes,
                     std::optional<double> keptFraction, int removedCount)
{
    data.resultFile = file;
    data.pattern = pattern;
    data.noteClasses = std::move (classes);
    data.keptFraction = keptFraction;
    data.removedCount = removedCount;
    refreshMeasurementText();
    thumbnail.getModel().setFile (file);
    thumbnail.getModel().setDisplayName (dragFileName());
    if (! showOriginal)
        showPattern (data.pattern, data.noteClasses);
    const bool hasNotes = ! data.pattern.notes.empty();
    playButton.setEnabled (hasNotes);
    pianoRollButton.setEnabled (hasNotes);
    // Puts the button back to Save for the new result, and locks a declined row again after the
    // two setEnabled calls above.
    setSaved();
    repaint();
}

// Despite its name, this returns the save controls to the unsaved state: the label reads Save, and
// both controls are enabled if the result file exists on disk. showSavedToLibrary is the
// counterpart that shows a finished save.
void Row::setSaved()
{
    saveButton.setButtonText (TRANS ("Save"));
    const bool exists = data.resultFile.existsAsFile();
    saveButton.setEnabled (exists);
    saveIcon.setEnabled (exists);
    applyDeclineLocks();
}

void Row::showSavedToLibrary()
{
    saveButton.setButtonText (TRANS ("Saved"));
    // Stays disabled until setSaved runs again, as it does when setResult brings a new result.
    saveButton.setEnabled (false);
    saveIcon.setEnabled (false);
    applyDeclineLocks();
}

void Row::setSelected (bool isSelected)
{
    if (selected == isSelected)
        return;
    selected = isSelected;
    // The chips vanish with the selection, so a row left on the original would have no visible way
    // back.
    if (! isSelected)
        showResult();
    // Needed because resized decides whether the chips are visible.
    resized();
    repaint();
}

void Row::followPlayhead (bool playing, double progress, double lengthBeats)
{
    // The -1 stands for no playhead. The thumbnail is repainted only when the model returns true,
    // which matters because this can be called many times a second.
    if (thumbnail.getModel().showPlayhead (playing ? progress : -1.0, playing ? lengthBeats : 0.0))
        thumbnail.repaint();
}

// Works in one direction: it disables and never enables again. Any method that calls setEnabled or
// setTooltip on these controls has to call it afterwards, or a declined row would get working
// buttons back.
void Row::applyDeclineLocks()
{
    if (! declined())
        return;
    const auto longText = declineTextFor (data.status).second;
    for (auto* control : std::initializer_list<juce::Component*> { &playButton, &pianoRollButton, &saveButton, &saveIcon,
                                                                   &stackButton, &dragHandle })
    {
        control->setEnabled (false);
        // The list holds plain components, so the cast finds those that can carry a tooltip and
        // passes over the rest.
        if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (control))
            tooltipClient->setTooltip (longText);
    }
    amountSlider.setEnabled (false);
    amountSlider.setVisible (false);
    thumbnail.setAlpha (0.55f);
    setTooltip (longText);
}

void Row::setPlaying (bool isPlaying)
{
    if (data.playing == isPlaying)
        return;
    data.playing = isPlaying;
    playButton.playing = isPlaying;
    playButton.setSelected (isPlaying);
    if (isPlaying)
        playButton.pulseTick.startTimer (50);
    else
        playButton.pulseTick.stopTimer();
    playButton.setTooltip (TRANS (isPlaying ? "Stop playback" : "Play this pattern in a loop"));
    // The tooltip set just above would otherwise replace the reason on a declined row.
    applyDeclineLocks();
    playButton.repaint();
}

void Row::showStackConfirmation (const juce::String& text)
{
    stackButton.showSentConfirmation (text);
}

void Row::mouseUp (const juce::MouseEvent&)
{
    // A preview click on a row that is already selected seeks without reporting a selection. On an
    // unselected row it selects first and then seeks, and a click elsewhere on the row reports a
    // selection in either state.
    if (hooks.onSelect && ! (selected && data.clickPending))
        hooks.onSelect (rowKey());
    if (data.clickPending)
    {
        // Cleared before the hook runs, so one click gives one seek.
        data.clickPending = false;
        if (hooks.onSeek)
            hooks.onSeek (rowKey(), data.clickFraction);
    }
}

void Row::resized()
{
    const int w = getWidth();
    int h = getHeight();
    wide = w >= 520;
    // Emptied first, so that paint does not use areas left over from an earlier layout, such as
    // the amount label after the row was declined.
    declineArea = amountLabelArea = amountValueArea = {};
    if (hasAmount())
    {
        // The strip is cut from the bottom before the columns are laid out. A row 600 by 100 gets
        // items at y 76, 588 wide and 20 high: 56 for the label, 34 for the value and 490 for the
        // slider. The columns then share the 76 above it, less 7 at the top and bottom.
        const int strip = juce::jmin (h, 24);
        h -= strip;
        const juce::Rectangle<int> items (6, h, juce::jmax (0, w - 12), juce::jmax (0, strip - 4));
        if (declined())
            declineArea = items;
        else
        {
            auto rest = items;
            amountLabelArea = rest.removeFromLeft (juce::jmin (items.getWidth() / 3, 56));
            amountValueArea = rest.removeFromRight (juce::jmin (rest.getWidth() / 3, 34));
            amountSlider.setBounds (rest.reduced (4, 0));
        }
    }

    const auto columns = rowColumns ({ 0, 7, w, juce::jmax (0, h - 14) }, wide);
    // 48 is the height of the text block: a name line of 26, a gap of 4 and a second line of 18.
    // For a column at y 7 with a height of 62, t is 14.
    const int t = columns.name.getY() + (columns.name.getHeight() - 48) / 2;
    nameLine = { columns.name.getX(), t, columns.name.getWidth(), 26 };
    // In a narrow row the save icon and stack button sit beside the name line only, so the second
    // line can run on beneath them to the right edge.
    secondLine = { columns.name.getX(), t + 30, wide ? columns.name.getWidth() : columns.stack.getRight() - columns.name.getX(), 18 };

    thumbnail.setBounds (columns.preview);
    playButton.setBounds (juce::Rectangle<int> (28, 28).withCentre (columns.play.getCentre()));
    // 40 is two icons of 18 with a gap of 4 between them.
    const int iconTop = columns.icons.getY() + (columns.icons.getHeight() - 40) / 2;
    pianoRollButton.setBounds (columns.icons.getCentreX() - 9, iconTop, 18, 18);
    dragHandle.setBounds (columns.icons.getCentreX() - 9, iconTop + 22, 18, 18);

    saveIcon.setVisible (! wide);
    saveButton.setVisible (wide);
    if (wide)
    {
        stackButton.setBounds (columns.stack.withSizeKeepingCentre (columns.stack.getWidth(), 30));
        saveButton.setBounds (columns.save.withSizeKeepingCentre (columns.save.getWidth(), 24));
    }
    else
    {
        stackButton.setBounds (columns.stack.getX(), t, columns.stack.getWidth(), 26);
        saveIcon.setBounds (columns.save.getCentreX() - 13, t, 26, 26);
    }
    // Left empty when there is no measurement, which is how paint knows to skip the wide row's
    // kept text.
    keptArea = keptValue >= 0.0 ? columns.kept : juce::Rectangle<int>();

    // The chips share secondLine with the narrow row's kept text. paint repeats this condition to
    // leave the text out, so change both together or they overlap.
    const bool chips = selected && ! declined();
    resultChip.setVisible (chips);
    originalChip.setVisible (chips);
    if (chips)
    {
        const int resultWidth = resultChip.preferredChipWidth();
        resultChip.setBounds (secondLine.getX(), secondLine.getY(), resultWidth, 18);
        originalChip.setBounds (secondLine.getX() + resultWidth + 4, secondLine.getY(), originalChip.preferredChipWidth(), 18);
    }
}

void Row::paint (juce::Graphics& g)
{
    // The half pixel inset puts the one pixel outline fully inside the row's bounds.
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (cardFill);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (selected ? accent : outline);
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);

    const auto nameFont = uiFont (13.0f, juce::Font::bold);
    g.setFont (nameFont);
    g.setColour (declined() ? dimText : textColour);
    // The name takes just its own width, so the group label can follow 8 pixels later. On a line
    // of 90, a name of 60 leaves 20 for the label and it is drawn; a name of 72 leaves 8 and the
    // label is dropped.
    const int nameWidth = juce::jmin (nameLine.getWidth(), nameFont.getStringWidth (displayName) + 2);
    g.drawText (displayName, nameLine.withWidth (nameWidth), juce::Justification::centredLeft, true);
    const auto small = uiFont (11.0f);
    const auto labelArea = nameLine.withTrimmedLeft (nameWidth + 8);
    if (labelArea.getWidth() > 12 && groupLabelText.isNotEmpty())
    {
        g.setFont (small);
        g.setColour (dimText);
        g.drawText (groupLabelText, labelArea, juce::Justification::centredLeft, true);
    }

    g.setFont (small);
    g.setColour (dimText);
    const bool chipsShown = selected && ! declined();
    if (! wide && keptValue >= 0.0 && ! chipsShown)
        g.drawText (TRANS ("{measure} kept, {count} removed")
                        .replace ("{count}", juce::String (data.removedCount))
                        .replace ("{measure}", measurementText),
                    secondLine, juce::Justification::centredLeft, true);
    if (wide && ! keptArea.isEmpty())
    {
        auto area = keptArea;
        g.drawText (TRANS ("{measure} kept").replace ("{measure}", measurementText), area.removeFromTop (area.getHeight() / 2),
                    juce::Justification::centredLeft, true);
        g.drawText (TRANS ("{count} removed").replace ("{count}", juce::String (data.removedCount)), area, juce::Justification::centredLeft, true);
    }

    // declineArea is filled only where resized reserved the bottom strip. The row's tooltip
    // carries the longer reason in any case.
    if (declined())
        g.drawText (declineTextFor (data.status).first, declineArea, juce::Justification::centredLeft, true);
    else if (hasAmount())
    {
        g.drawText (TRANS (data.parameter->label), amountLabelArea, juce::Justification::centredLeft, true);
        g.setColour (textColour);
        g.drawText (juce::String (data.amount), amountValueArea, juce::Justification::centredRight, false);
    }
}

//==== Group header, list header, legend ============================================
QuilloRhythmTransformPanel::GroupHeader::GroupHeader (const juce::String& id, const juce::String& name, int rowCount)
    : groupId (id), title (quillo::text::toUpperCase (TRANS ("{name} ({count})").replace ("{name}", TRANS (name)).replace ("{count}", juce::String (rowCount))))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    chevron.onClick = [this] { if (onToggleCollapsed) onToggleCollapsed(); };
    addAndMakeVisible (chevron);
    companionsChip.setTooltip (TRANS ("Play the accompaniment lines along with the drums"));
    companionsChip.onChange = [this] (bool on) { if (onCompanionsToggled) onCompanionsToggled (on); };
    addChildComponent (companionsChip);
}

QuilloRhythmTransformPanel::GroupHeader::~GroupHeader() = default;

// Updates the chevron without calling onToggleCollapsed, so the owner can call it from that
// callback without a loop.
void QuilloRhythmTransformPanel::GroupHeader::setCollapsed (bool collapsed, bool animate)
{
    chevron.collapsed = collapsed;
    chevron.chevron.setFlipped (! collapsed, animate);
    chevron.repaint();
}

void QuilloRhythmTransformPanel::GroupHeader::mouseUp (const juce::MouseEvent& e)
{
    // mouseWasClicked leaves out drags. A press on the chevron goes to the chevron's own onClick
    // and not here, so one click toggles once.
    if (e.mouseWasClicked() && onToggleCollapsed)
        onToggleCollapsed();
}

void QuilloRhythmTransformPanel::GroupHeader::resized()
{
    const int w = getWidth(), h = getHeight();
    chevron.setBounds (3, 3, juce::jmax (0, juce::jmin (w, 28) - 6), juce::jmax (0, h - 6));
    // Measured with the same font and the same 28 pixel offset that paint uses for the title. If
    // the two differ, the chip drifts away from the title or covers it.
    const int titleEnd = juce::jmin (w, 28) + uiFont (10.0f, juce::Font::bold).getStringWidth (title);
    const int x = titleEnd + 8;
    const int width = juce::jmin (companionsChip.preferredChipWidth(), juce::jmax (0, w - x));
    companionsChip.setBounds (x, (h - 18) / 2, width, 18);
}

void QuilloRhythmTransformPanel::GroupHeader::paint (juce::Graphics& g)
{
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.setColour (dimText);
    const int x = juce::jmin (getWidth(), 28);
    g.drawText (title, x, 0, getWidth() - x, getHeight(), juce::Justification::centredLeft, true);
}

juce::Font QuilloRhythmTransformPanel::ListHeader::captionFont()
{
    return uiFont (10.0f);
}

std::vector<quillo::ui::ColumnCaption> QuilloRhythmTransformPanel::ListHeader::captions() const
{
    // The limit of 520 matches the one in Row::resized. Both must change together, or the captions
    // would follow a different layout from the rows below.
    const auto columns = rowColumns (getLocalBounds(), getWidth() >= 520);
    const auto caption = [] (const char* text, juce::Rectangle<int> area, juce::Justification justification)
    { return quillo::ui::ColumnCaption { quillo::text::toUpperCase (TRANS (text)), area, justification }; };
    return quillo::ui::layOutColumnCaptions ({ caption (NEEDS_TRANS ("Preview"), columns.preview, juce::Justification::centredLeft),
                                               caption (NEEDS_TRANS ("Name / Pattern"), columns.name, juce::Justification::centredLeft),
                                               caption (NEEDS_TRANS ("Kept"), columns.kept, juce::Justification::centredLeft),
                                               caption (NEEDS_TRANS ("Save"), columns.save, juce::Justification::centred),
                                               caption (NEEDS_TRANS ("Stack"), columns.stack, juce::Justification::centred) },
                                             captionFont(), captionSqueeze);
}

void QuilloRhythmTransformPanel::ListHeader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (outline);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
    // This has to be the font that captions() measured with, or the texts would not fit the areas
    // laid out for them.
    g.setFont (captionFont());
    g.setColour (dimText);
    quillo::ui::drawColumnCaptions (g, captions(), captionSqueeze);
}

void QuilloRhythmTransformPanel::LegendLine::paint (juce::Graphics& g)
{
    // The position in this array is also the index given to motifColour, so reordering the labels
    // would pair them with the wrong dots.
    const juce::String labels[] = { TRANS ("Kept"), TRANS ("Added"), TRANS ("Ghost"), TRANS ("Bass") + "/" + TRANS ("Guitar") };
    const auto font = uiFont (11.0f);
    g.setFont (font);
    int x = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int labelWidth = font.getStringWidth (labels[i]);
        // The first label that does not fit ends the legend, so no label is cut in half. With a
        // width of 120 and labels of 26, 34 and 32, the third would start at x 100 and end at 142,
        // so two are drawn.
        if (x + 10 + labelWidth > getWidth())
            break;
        g.setColour (NoteThumbnailRenderer::motifColour (i));
        g.fillEllipse ((float) x, (float) getHeight() / 2.0f - 3.0f, 6.0f, 6.0f);
        g.setColour (dimText);
        g.drawText (labels[i], x + 10, 0, labelWidth, getHeight(), juce::Justification::centredLeft, false);
        // 20 covers the 10 between the dot's left edge and its label, plus 10 of space before the
        // next dot.
        x += labelWidth + 20;
    }
}
