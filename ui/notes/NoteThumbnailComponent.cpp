/*
 * Shows a pattern's notes beside a strip of buttons and turns mouse input into loop edits, clicks
 * and file drags. The model holds the pattern, the loop and the running gesture; this component
 * converts pixels to fractions of the note area, passes them on and repaints. A press starts a
 * gesture, dragging moves it, and the release says which hook has to be called. Hooks and drop
 * callbacks are optional and tested before use.
 */
#include "ui/notes/NoteThumbnailComponent.h"

#include "app/activity/QuilloActivity.h"
#include "app/platform/FileSystem.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace
{
constexpr float loopEdgeGrabPx = 8.0f;
// The smallest loop is set in pixels so that it stays easy to grab; mouseDrag turns it into a
// fraction of the current width.
constexpr double smallestLoopPx = 10.0;
} // namespace

NoteThumbnailComponent::NoteThumbnailComponent()
{
    addAndMakeVisible (gutter);
}

NoteThumbnailComponent::~NoteThumbnailComponent() = default;

// Splits the width from left to right into keyboard, notes and gutter. Each part is limited to
// what is left, so no width goes negative: a picture of 20 px with the keyboard shown gives 20 to
// the keyboard and 0 to the notes.
NoteThumbnailComponent::Geometry NoteThumbnailComponent::geometry() const
{
    Geometry geo;
    geo.picture = getWidth() - std::min (getWidth(), gutterWidth);
    geo.keyboard = model.getLooks().showKeyboard ? std::min (24, geo.picture) : 0;
    geo.notes = geo.picture - geo.keyboard;
    return geo;
}

double NoteThumbnailComponent::fractionAt (float x) const
{
    const auto geo = geometry();
    // A component too narrow for notes has no axis, and this also avoids dividing by zero.
    if (geo.notes <= 0)
        return 0.0;
    // With a keyboard of 24 px and notes of 200 px, x = 74 gives 0.25. The limits let a drag run
    // past either side and stay at 0 or 1.
    return juce::jlimit (0.0, 1.0, (x - geo.keyboard) / (double) geo.notes);
}

// Holding Shift bypasses the snap hook, so the raw fraction is used for that event.
double NoteThumbnailComponent::snapped (double fraction, const juce::MouseEvent& e) const
{
    return (hooks.snapFraction && ! e.mods.isShiftDown()) ? hooks.snapFraction (fraction) : fraction;
}

// The right and bottom borders are excluded, so presses on the keyboard or the gutter's column
// start no gesture.
bool NoteThumbnailComponent::insideNoteArea (juce::Point<float> position) const
{
    const auto geo = geometry();
    return position.x >= (float) geo.keyboard && position.x < (float) geo.picture && position.y >= 0.0f
           && position.y < (float) getHeight();
}

// Measured in pixels, so the reach does not depend on the zoom: with the keyboard at 24 and notes
// at 200, an edge at 0.25 lies at x = 74 and is grabbed between 66 and 82, both ends excluded.
bool NoteThumbnailComponent::nearLoopEdge (float x, double edge) const
{
    const auto geo = geometry();
    return std::abs (x - (float) (geo.keyboard + geo.notes * edge)) < loopEdgeGrabPx;
}

void NoteThumbnailComponent::setPattern (const std::optional<NotePattern>& newPattern)
{
    model.setPattern (newPattern);
    repaint();
}

void NoteThumbnailComponent::setTrackPalette (std::vector<juce::Colour> palette)
{
    model.setTrackPalette (std::move (palette));
    repaint();
}

void NoteThumbnailComponent::setGutterButtons (std::vector<ThumbnailGutter::ButtonConfig> configs)
{
    gutter.setButtons (std::move (configs));
}

void NoteThumbnailComponent::setLoopRegion (double start, double end, bool active)
{
    if (model.setLoopRegion (start, end, active))
        repaint();
}

void NoteThumbnailComponent::resized()
{
    const auto geo = geometry();
    // The same minimum as in geometry, so that the gutter begins exactly where the picture ends.
    gutter.setBounds (geo.picture, 0, std::min (getWidth(), gutterWidth), getHeight());
}

void NoteThumbnailComponent::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const juce::Rectangle<int> picture { 0, 0, geo.picture, getHeight() };

    if (model.hasPattern())
    {
        NoteThumbnailRenderer::paint (g, picture, model.getPattern(), model.style(), model.getPlayheadFraction(),
                                      model.axisBeats(), model.isLoopActive(), (float) model.getLoopStart(),
                                      (float) model.getLoopEnd(), model.isLoopGestureActive(), false);
        if (model.isFileMissing())
            NoteThumbnailRenderer::paintMissingBadge (g, { geo.keyboard, 0, geo.picture - geo.keyboard, getHeight() });
    }
    else
    {
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (picture.toFloat(), 2.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawRoundedRectangle (picture.toFloat().reduced (0.5f), 2.0f, 1.0f);

        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (quillo::ui::uiFont (11.0f));
        g.drawText (model.placeholderText(), picture, juce::Justification::centred, false);
    }

    // Painted last, so the highlight lies over both the notes and the placeholder.
    if (dropHighlight)
    {
        g.setColour (juce::Colour (0x1aff8c00));
        g.fillRoundedRectangle (picture.toFloat(), 2.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.drawRoundedRectangle (picture.toFloat().reduced (0.5f), 2.0f, 1.5f);
    }
}

void NoteThumbnailComponent::mouseMove (const juce::MouseEvent& e)
{
    const bool onEdge = model.isLoopActive() && insideNoteArea (e.position)
                        && (nearLoopEdge (e.position.x, model.getLoopStart()) || nearLoopEdge (e.position.x, model.getLoopEnd()));
    setMouseCursor (onEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void NoteThumbnailComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! insideNoteArea (e.position))
        return;

    const double f = fractionAt (e.position.x);
    // When loop changes are listened to, every press in the note area belongs to the loop and
    // beginClick is not reached. The start edge is tested first, so it wins when a short loop has
    // both edges within reach.
    if (hooks.onLoopChanged)
    {
        if (model.isLoopActive() && nearLoopEdge (e.position.x, model.getLoopStart()))
            model.grabLoopStart();
        else if (model.isLoopActive() && nearLoopEdge (e.position.x, model.getLoopEnd()))
            model.grabLoopEnd();
        else
            model.beginLoopRegion (snapped (f, e));
        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;
    model.beginClick (snapped (f, e));
}

void NoteThumbnailComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! model.isLoopGestureActive())
        return;
    // The smallest width is passed as a fraction: 10 px on 200 px of notes is 0.05. max(1, ...)
    // keeps the division valid when there is no note area.
    if (model.dragLoopTo (snapped (fractionAt (e.position.x), e), smallestLoopPx / std::max (1, geometry().notes)))
        repaint();
}

void NoteThumbnailComponent::mouseUp (const juce::MouseEvent& e)
{
    // Compares only the press and release points, rounded to whole pixels: 3.4 px still counts as
    // a click, 3.6 px does not.
    const auto released = model.release (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= 3);
    if (released.loopChanged && hooks.onLoopChanged)
        hooks.onLoopChanged (model.getLoopStart(), model.getLoopEnd());
    if (released.loopRestored)
        repaint();
    if (released.clickAt && hooks.onClick)
        hooks.onClick (*released.clickAt);
}

void NoteThumbnailComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (model.isLoopActive() && hooks.onDoubleClick)
        hooks.onDoubleClick();
}

void NoteThumbnailComponent::setDropHighlight (bool on)
{
    // Enter and exit events that change nothing cause no repaint.
    if (dropHighlight == on)
        return;
    dropHighlight = on;
    repaint();
}

bool NoteThumbnailComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Without a callback the component declines, so the drag is not offered to it.
    return drops.acceptsFiles ? drops.acceptsFiles (files) : false;
}

void NoteThumbnailComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    setDropHighlight (true);
}

void NoteThumbnailComponent::fileDragExit (const juce::StringArray&)
{
    setDropHighlight (false);
}

void NoteThumbnailComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Clears the highlight before the handler runs, so it does not stay on while the files are
    // processed.
    setDropHighlight (false);
    if (drops.onFilesDropped)
        drops.onFilesDropped (files);
}

bool NoteThumbnailComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return drops.acceptsDragSource ? drops.acceptsDragSource (details) : false;
}

void NoteThumbnailComponent::itemDragEnter (const SourceDetails&)
{
    setDropHighlight (true);
}

void NoteThumbnailComponent::itemDragExit (const SourceDetails&)
{
    setDropHighlight (false);
}

void NoteThumbnailComponent::itemDropped (const SourceDetails& details)
{
    setDropHighlight (false);
    if (drops.onItemDropped)
        drops.onItemDropped (details);
}

juce::File NoteThumbnailComponent::loopFilteredDragFile (const juce::File& source) const
{
    if (! model.loopCutsFile())
        return source;

    const double axis = model.axisBeats();
    // An axis of zero or below is passed as absent, and the cut then measures against the file's
    // own length. The empty name and folder choose the defaults.
    const auto cut = MidiDragExport::filterMidiByLoopRegion (source, (float) model.getLoopStart(), (float) model.getLoopEnd(),
                                                             axis > 0.0 ? std::optional<double> (axis) : std::nullopt, {}, {});
    if (cut.getFullPathName().isNotEmpty() && cut.existsAsFile())
        return cut;
    // When the cut fails, the uncut file is dragged instead of nothing.
    return source;
}

// Picks the file in order of preference: the provider's file, a copy carrying the display name,
// then the original. The loop cut is applied to whichever was chosen.
void NoteThumbnailComponent::exportSourceFile()
{
    const auto& file = model.getFile();
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    auto dragged = file;
    bool provided = false;
    if (hooks.dragFileProvider)
    {
        const auto candidate = hooks.dragFileProvider();
        // A provider that returns the source itself does not count as having provided a file, so
        // the named copy is still made.
        if (candidate.existsAsFile() && candidate.getFullPathName() != file.getFullPathName())
        {
            dragged = candidate;
            provided = true;
        }
    }

    if (! provided && model.getDisplayName().isNotEmpty())
    {
        // The display name comes from the library: never a path of its own.
        const auto name = juce::File::createLegalFileName (model.getDisplayName());
        const auto shared = MidiDragExport::privateTemporaryDragFolder();
        const auto folder = shared.getChildFile (juce::Uuid().toString());
        const auto copy = quillo::platform::fileBelow (folder, name);
        // The tests run from left to right, so a folder is created only once the name and the
        // shared folder are usable. If one step fails, dragged still points to the original.
        if (name.isNotEmpty() && shared != juce::File() && folder.createDirectory()
            && quillo::platform::copyToNewFile (file, copy))
            dragged = copy;
    }

    // Comes last so that the cut takes its name from the chosen file: a copy called Bass.mid
    // becomes Bass_loop.mid.
    dragged = loopFilteredDragFile (dragged);
    ExternalFileDrag::start (juce::StringArray (dragged.getFullPathName()), false, this);
    QuilloActivity::logExportDrag ("card", 1);
}
