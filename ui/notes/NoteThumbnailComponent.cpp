#include "ui/notes/NoteThumbnailComponent.h"

#include "app/activity/QuilloActivity.h"
#include "app/platform/FileSystem.h"
#include "core/audition/AuditionEngine.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/TextWrap.h"

#include <cmath>

namespace
{
constexpr float loopEdgeGrabPx = 8.0f;
constexpr double smallestLoopPx = 10.0;

bool coversWholeAxis (double start, double end)
{
    return start <= 0.0001 && end >= 0.9999;
}
} // namespace

NoteThumbnailComponent::NoteThumbnailComponent()
{
    addAndMakeVisible (gutter);
}

NoteThumbnailComponent::~NoteThumbnailComponent() = default;

NoteThumbnailComponent::Geometry NoteThumbnailComponent::geometry() const
{
    Geometry geo;
    geo.picture = getWidth() - std::min (getWidth(), gutterWidth);
    geo.keyboard = showKeyboard ? std::min (24, geo.picture) : 0;
    geo.notes = geo.picture - geo.keyboard;
    return geo;
}

double NoteThumbnailComponent::fractionAt (float x) const
{
    const auto geo = geometry();
    if (geo.notes <= 0)
        return 0.0;
    return juce::jlimit (0.0, 1.0, (x - geo.keyboard) / (double) geo.notes);
}

double NoteThumbnailComponent::snapped (double fraction, const juce::MouseEvent& e) const
{
    return (snapFraction && ! e.mods.isShiftDown()) ? snapFraction (fraction) : fraction;
}

bool NoteThumbnailComponent::insideNoteArea (juce::Point<float> position) const
{
    const auto geo = geometry();
    return position.x >= (float) geo.keyboard && position.x < (float) geo.picture && position.y >= 0.0f
           && position.y < (float) getHeight();
}

bool NoteThumbnailComponent::nearLoopEdge (float x, double edge) const
{
    const auto geo = geometry();
    return std::abs (x - (float) (geo.keyboard + geo.notes * edge)) < loopEdgeGrabPx;
}

double NoteThumbnailComponent::axisBeats() const
{
    if (playbackAxisBeats > 0.0)
        return playbackAxisBeats;
    if (axisBeatsOverride > 0.0)
        return axisBeatsOverride;
    return patternAxisBeats;
}

void NoteThumbnailComponent::setPattern (const std::optional<NotePattern>& newPattern)
{
    if (newPattern)
    {
        pattern = *newPattern;
        hasPattern = true;
        beatsPerBar = pattern.beatsPerBar > 0.0 ? pattern.beatsPerBar : 4.0;
        patternAxisBeats = AuditionEngine::displayAxisBeats (pattern.lastEventBeats, pattern.lastNoteEndBeats, pattern.beatsPerBar);
    }
    else
    {
        pattern = NotePattern {};
        trackPalette.clear();
        hasPattern = false;
        patternAxisBeats = 0.0;
    }
    repaint();
}

void NoteThumbnailComponent::setTrackPalette (std::vector<juce::Colour> palette)
{
    trackPalette = std::move (palette);
    repaint();
}

void NoteThumbnailComponent::setGutterButtons (std::vector<ThumbnailGutter::ButtonConfig> configs)
{
    gutter.setButtons (std::move (configs));
}

void NoteThumbnailComponent::setLoopRegion (double start, double end, bool active)
{
    if (loopDragMode != 0)
        return;
    loopStart = juce::jlimit (0.0, 1.0, start);
    loopEnd = juce::jlimit (0.0, 1.0, end);
    loopActive = active;
    repaint();
}

void NoteThumbnailComponent::resized()
{
    const auto geo = geometry();
    gutter.setBounds (geo.picture, 0, std::min (getWidth(), gutterWidth), getHeight());
}

juce::StringArray NoteThumbnailComponent::placeholderLines() const
{
    if (hasPattern)
        return {};
    juce::String text;
    if (file.getFullPathName().isEmpty())
        text = TRANS ("No file selected");
    else if (fileMissing)
        text = TRANS ("File not found");
    else if (! hideLoadingText)
        text = TRANS ("Pattern loading");
    // Whole words on the lines the picture holds, or nothing where even one word is too wide.
    const auto font = quillo::ui::uiFont (11.0f);
    return quillo::ui::wrapWhole (text, font, geometry().picture, (int) ((float) getHeight() / std::ceil (font.getHeight())));
}

void NoteThumbnailComponent::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const juce::Rectangle<int> picture { 0, 0, geo.picture, getHeight() };

    if (hasPattern)
    {
        NoteThumbnailRenderer::Style style;
        style.layout.showKeyboard = showKeyboard;
        style.layout.showBars = showBars;
        style.layout.showVelocityLane = showVelocityLane;
        style.layout.velocityLaneHeight = velocityLaneHeight;
        style.layout.beatsPerBar = beatsPerBar;
        style.notes.velocityShading = velocityShading;
        style.notes.colourByChannel = colourByChannel;
        style.notes.highlightPitchClasses = highlightPitchClasses;
        style.notes.pitchClassMask = pitchClassMask;
        style.overlays.focusMotif = focusMotif;
        style.marks.flaggedNoteColour = flaggedNoteColour;
        style.marks.haloNoteClasses = haloNoteClasses;
        style.overlays.underlayPainter = underlayPainter;
        if (! trackPalette.empty())
            style.notes.trackPalette = trackPalette;
        if (! chordSegments.empty())
            style.overlays.chordSegments = &chordSegments;
        if (! motifs.empty())
        {
            style.overlays.motifs = &motifs;
            style.overlays.showMotifs = showMotifs;
        }
        if (! flaggedNotes.empty())
            style.marks.flaggedNotes = &flaggedNotes;
        if (! dimmedNotes.empty())
            style.marks.dimmedNotes = &dimmedNotes;
        if (! noteClasses.empty())
        {
            style.marks.noteClasses = &noteClasses;
            style.marks.colourByNoteClass = colourByNoteClass;
        }
        if (! pitchColours.empty())
            style.notes.pitchColours = &pitchColours;

        NoteThumbnailRenderer::paint (g, picture, pattern, style, playheadFraction, axisBeats(), loopActive,
                                      (float) loopStart, (float) loopEnd, loopDragMode != 0, false);
        if (fileMissing)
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
        quillo::ui::drawLines (g, placeholderLines(), picture, juce::Justification::centred);
    }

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
    const bool onEdge = loopActive && insideNoteArea (e.position)
                        && (nearLoopEdge (e.position.x, loopStart) || nearLoopEdge (e.position.x, loopEnd));
    setMouseCursor (onEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void NoteThumbnailComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! insideNoteArea (e.position))
        return;

    const double f = fractionAt (e.position.x);
    if (onLoopChanged)
    {
        if (loopActive && nearLoopEdge (e.position.x, loopStart))
        {
            loopDragMode = 1;
            return;
        }
        if (loopActive && nearLoopEdge (e.position.x, loopEnd))
        {
            loopDragMode = 2;
            return;
        }
        savedLoopStart = loopStart;
        savedLoopEnd = loopEnd;
        savedLoopActive = loopActive;
        loopDragged = false;
        dragAnchor = snapped (f, e);
        loopDragMode = 3;
        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;
    dragAnchor = snapped (f, e);
    clickPending = true;
}

void NoteThumbnailComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (loopDragMode == 0)
        return;

    const double g = snapped (fractionAt (e.position.x), e);
    const double m = smallestLoopPx / std::max (1, geometry().notes);
    if (loopDragMode == 1)
    {
        loopStart = std::max (0.0, std::min (g, loopEnd - m));
    }
    else if (loopDragMode == 2)
    {
        loopEnd = g < loopStart + m ? std::min (1.0, loopStart + m) : std::min (g, 1.0);
    }
    else
    {
        if (std::abs (g - dragAnchor) < m)
            return;
        loopStart = std::min (g, dragAnchor);
        loopEnd = std::max (g, dragAnchor);
        loopActive = true;
        loopDragged = true;
    }
    repaint();
}

void NoteThumbnailComponent::mouseUp (const juce::MouseEvent& e)
{
    if (clickPending)
    {
        clickPending = false;
        if (onClick && juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= 3)
            onClick (dragAnchor);
    }

    if (loopDragMode == 1 || loopDragMode == 2)
    {
        loopDragMode = 0;
        if (onLoopChanged)
            onLoopChanged (loopStart, loopEnd);
    }
    else if (loopDragMode == 3)
    {
        loopDragMode = 0;
        if (loopDragged && loopActive && loopEnd - loopStart > 0.01)
        {
            if (onLoopChanged)
                onLoopChanged (loopStart, loopEnd);
        }
        else
        {
            // The press was a click: the loop stays as it was.
            loopStart = savedLoopStart;
            loopEnd = savedLoopEnd;
            loopActive = savedLoopActive;
            repaint();
            if (onClick)
                onClick (dragAnchor);
        }
    }
}

void NoteThumbnailComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (loopActive && onDoubleClick)
        onDoubleClick();
}

void NoteThumbnailComponent::setDropHighlight (bool on)
{
    if (dropHighlight == on)
        return;
    dropHighlight = on;
    repaint();
}

bool NoteThumbnailComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return acceptsFiles ? acceptsFiles (files) : false;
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
    setDropHighlight (false);
    if (onFilesDropped)
        onFilesDropped (files);
}

bool NoteThumbnailComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return acceptsDragSource ? acceptsDragSource (details) : false;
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
    if (onItemDropped)
        onItemDropped (details);
}

juce::File NoteThumbnailComponent::loopFilteredDragFile (const juce::File& source) const
{
    if (! loopActive || coversWholeAxis (loopStart, loopEnd))
        return source;

    const double axis = axisBeats();
    const auto cut = MidiDragExport::filterMidiByLoopRegion (source, (float) loopStart, (float) loopEnd,
                                                             axis > 0.0 ? std::optional<double> (axis) : std::nullopt, {}, {});
    if (cut.getFullPathName().isNotEmpty() && cut.existsAsFile())
        return cut;
    return source;
}

void NoteThumbnailComponent::exportSourceFile()
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    auto dragged = file;
    bool provided = false;
    if (dragFileProvider)
    {
        const auto candidate = dragFileProvider();
        if (candidate.existsAsFile() && candidate.getFullPathName() != file.getFullPathName())
        {
            dragged = candidate;
            provided = true;
        }
    }

    if (! provided && displayName.isNotEmpty())
    {
        // The display name comes from the library: never a path of its own.
        const auto name = juce::File::createLegalFileName (displayName);
        const auto shared = MidiDragExport::privateTemporaryDragFolder();
        const auto folder = shared.getChildFile (juce::Uuid().toString());
        const auto copy = folder.getChildFile (name);
        if (name.isNotEmpty() && shared != juce::File() && folder.createDirectory()
            && quillo::platform::copyToNewFile (file, copy))
            dragged = copy;
    }

    dragged = loopFilteredDragFile (dragged);
    ExternalFileDrag::start (juce::StringArray (dragged.getFullPathName()), false, this);
    QuilloActivity::logExportDrag ("card", 1);
}
