#pragma once

#include "library/records/BrowseRow.h"
#include "ui/toolkit/PaintedPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <map>

// What the browse file table draws in its painted cells, as functions of a row and the
// cell size, so that painting, auto-size widths and tests share one rule. Message thread.
namespace quillo::ui::FileTableCells
{
enum ColumnId
{
    play = 1, name = 2, pattern = 3, key = 4, tempo = 5, bars = 6, type = 7, rating = 8, dragHandle = 9,
    similarity = 10, genre = 11, tracks = 12, filePath = 13, created = 14, lastPlayed = 15, comments = 16,
    octave = 17, timeSignature = 18, semitone = 19
};

// The Type cell's text: every type of the list (with "song" when the file counts as
// one) by display name, unknown tokens trimmed as they are, joined by ", "; "-" when none.
juce::String displayTypeFor (const LibraryBrowse::BrowseRow& row);

// The text a painted cell shows, "-" where the value is absent; empty for columns
// without text. Sim% reads the scores only when showScores is set.
juce::String cellText (const LibraryBrowse::BrowseRow& row, int columnId, bool showScores,
                       const std::map<juce::int64, float>* scores);
// As painted, but empty where the cell shows the "-" placeholder (Type keeps its "-";
// Sim% and columns without text give empty): what auto-size measures.
juce::String autoSizeText (const LibraryBrowse::BrowseRow& row, int columnId);
bool cellTextTruncates (int columnId);
juce::Font cellFont (int columnId);
// The lines a text cell shows in a text area of that size, so that a person reads the
// Key or Genre whole: the text on one line where it fits; a key in its short form
// ("C# min"), then by root ("C#m"); a genre broken onto the lines the row's height
// holds. Otherwise, and in other columns, the text alone, drawn by the column's own
// rule (cut, or shortened with an ellipsis).
juce::StringArray shownCellLines (int columnId, const juce::String& text, int width, int height);

juce::Colour rowBackground (int row, bool selected, bool randomSetActive, const LibraryBrowse::BrowseRow* loaded,
                            std::int64_t referenceId);

struct PlayState
{
    bool active = false;
    bool armed = false;
    bool playing = false;
    float pulsePhase = 0.0f;
    juce::Colour accent { 0xffff8c00 };
};

// The still play icons and each rating's stars of a size, pictured once for a list that
// shows one of a few on every row (see PaintedPicture). Message thread.
class CellPictures
{
public:
    const PaintedPicture& playIcon (const PlayState&);
    const PaintedPicture& stars (juce::Point<int> size, int rating, juce::Colour emptyColour, float sizeFactor);

private:
    struct PlayIcon
    {
        bool made = false, active = false, playing = false;
        juce::Colour accent;
        PaintedPicture picture;
    };
    struct StarsOfSize
    {
        juce::Point<int> size;
        juce::Colour emptyColour;
        float sizeFactor = 0.0f;
        std::array<PaintedPicture, 6> byRating;
        std::array<bool, 6> made {};
    };
    std::array<PlayIcon, 4> playIcons;
    std::array<StarsOfSize, 2> starSizes;
    size_t nextPlayIcon = 0, nextStarSize = 0;
};

// With pictures, an icon that does not pulse is copied from them.
void paintPlayIcon (juce::Graphics&, int width, int height, const PlayState&, CellPictures* pictures = nullptr);
// The 18 px button with its top-left corner at (x0, y0).
void paintPlayIcon (juce::Graphics&, float x0, float y0, const PlayState&, CellPictures* pictures = nullptr);

// Stars of a rating in an area; hover -1 for none (copied from pictures when given).
void paintRatingStars (juce::Graphics&, juce::Rectangle<int> area, int rating, juce::Colour emptyColour, float sizeFactor,
                       int hover, CellPictures* pictures = nullptr);
// The rating a click x (in the column) sets, or -1 in the margins.
int ratingForClick (int clickX, int columnWidth, int currentRating);
// The seek position of a click in the Pattern column, or a negative value when too narrow.
double seekFractionForClick (int clickX, int columnWidth);

// The "REF" badge or the type badge of a random-set row.
void paintTypeBadge (juce::Graphics&, const LibraryBrowse::BrowseRow& row, bool isReference);
// The frame of a thumbnail that is not ready.
void paintPatternPlaceholder (juce::Graphics&, int width, int height);
} // namespace quillo::ui::FileTableCells
