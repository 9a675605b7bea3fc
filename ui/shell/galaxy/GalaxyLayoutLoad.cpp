/*
 * Turns the rows read for the galaxy layout into the points the view draws and the text shown for
 * each file. build goes through the rows once: classificationWord picks a word for a row, pointFor
 * looks up the word's colours and category, and metaFor writes the details. Progress and the
 * result go back through the job's sink, and each such call is dropped if the window is closing or
 * a newer generation has replaced the load.
 */
#include "ui/shell/galaxy/GalaxyLayoutLoad.h"

#include "app/log/QuilloLog.h"
#include "library/browse/SongClassification.h"

namespace
{
// What one classification word means for a point. The drum words share category and colour and
// differ in drumColour and drumKind; the other words have no drum colour and a drumKind of -1.
struct WordValues
{
    const char* word;
    int category;
    juce::uint32 colour;
    juce::uint32 drumColour;
    int drumKind;
};

// The words must match those classificationWord and drumKindWord return, letter for letter. A word
// missing here leaves its points white.
constexpr WordValues wordTable[] = {
    { "drums:kick", 0, 0xffe74c3c, 0xffcc2222, 0 },  { "drums:snare", 0, 0xffe74c3c, 0xffe67e22, 1 },
    { "drums:hihat", 0, 0xffe74c3c, 0xfff1c40f, 2 }, { "drums:clap", 0, 0xffe74c3c, 0xffe91e90, 3 },
    { "drums:perc", 0, 0xffe74c3c, 0xffdaa520, 4 },  { "drums:loop", 0, 0xffe74c3c, 0xffb8956a, 5 },
    { "bass", 1, 0xff3498db, 0, -1 },                { "melody", 2, 0xff2ecc71, 0, -1 },
    { "chord", 3, 0xfff39c12, 0, -1 },               { "pad", 4, 0xff9b59b6, 0, -1 },
    { "arpeggios", 5, 0xff1abc9c, 0, -1 },           { "plucks", 6, 0xffff6b9d, 0, -1 },
    { "song", 7, 0xffc8b8d8, 0, -1 },                { "other", 8, 0xff7e96aa, 0, -1 },
};

struct KindTokens
{
    const char* word;
    std::initializer_list<const char*> tokens;
};

// The order decides when a name fits several kinds: the first kind in the table wins, not the
// first token in the name, so "snare_kick.mid" is a kick. Loops have no entry, being what is left
// when nothing fits.
const KindTokens kindTable[] = {
    { "drums:kick", { "kick", "bd", "bassdrum" } },
    { "drums:snare", { "snare", "sd", "rim" } },
    { "drums:hihat", { "hihat", "hh", "hat", "oh", "ch" } },
    { "drums:clap", { "clap", "cp" } },
    { "drums:perc", { "perc", "tom", "conga", "bongo", "shaker", "tamb", "cymbal", "crash", "ride", "cowbell", "tambourine", "timbale",
                      "woodblock", "clave", "agogo", "guiro", "cabasa", "maracas", "djembe", "cajon", "taiko", "surdo", "cuica" } },
};

bool stillCurrent (const GalaxyLayoutLoad::Job& job)
{
    return ! job.editorClosing->load() && job.currentGeneration->load() == job.generation;
}

// Posts a completion that runs only while the load is still wanted.
void postGuarded (const GalaxyLayoutLoad::Job& job, std::function<void()> completion)
{
    // The flags and the number are copied out because the job may be gone when the completion
    // runs. They are tested then, not at posting, since a load can be replaced while its call
    // waits in the queue.
    auto closing = job.editorClosing;
    auto current = job.currentGeneration;
    const auto generation = job.generation;
    job.post ([closing, current, generation, completion = std::move (completion)]
    {
        if (completion && ! closing->load() && current->load() == generation)
            completion();
    });
}
} // namespace

// Matches whole tokens only: "Kick_01.mid" becomes "kick" and "01" and gives drums:kick, while
// "kick01.mid" stays one token and falls through to drums:loop. The name is lowered first because
// the comparison is case-sensitive.
juce::String GalaxyLayoutLoad::drumKindWord (const juce::String& fileName)
{
    auto name = fileName.toLowerCase();
    const int dot = name.lastIndexOfChar ('.');
    // A dot at the very start does not count as an extension, so such a name is not cut down to
    // nothing.
    if (dot > 0)
        name = name.substring (0, dot);
    juce::StringArray tokens;
    tokens.addTokens (name, "_-. ()", "");
    for (const auto& kind : kindTable)
        for (const auto* word : kind.tokens)
            if (tokens.contains (word, false))
                return kind.word;
    return "drums:loop";
}

// The order of the tests sets the priority: a song stays a song even in a drum folder, drums come
// before the melodic words, and among those the first in the list wins, so a row classified as
// both melody and bass gives "bass".
juce::String GalaxyLayoutLoad::classificationWord (const LibraryBrowse::GalaxyLayoutPoint& row, const juce::StringArray& drumPrefixes)
{
    bool inDrumFolder = false;
    for (const auto& prefix : drumPrefixes)
        if (row.filePath.startsWith (prefix))
        {
            inDrumFolder = true;
            break;
        }
    if (SongClassification::isEffectivelySong (row.classification, row.trackCount, inDrumFolder, row.duration, row.tempo))
        return "song";
    if (inDrumFolder || row.classification.contains ("drums"))
        return drumKindWord (juce::File (row.filePath).getFileName());
    for (const auto* word : { "bass", "melody", "chord", "pad", "arpeggios", "plucks" })
        if (row.classification.contains (word))
            return word;
    return "other";
}

GalaxyPointData GalaxyLayoutLoad::pointFor (const LibraryBrowse::GalaxyLayoutPoint& row, const juce::String& word)
{
    GalaxyPointData p;
    p.fileId = row.fileId;
    p.x = row.x;
    p.y = row.y;
    p.gridX = row.earthX;
    p.gridY = row.earthY;
    // White and no drum colour hold unless a table entry replaces them.
    p.colour = 0xffffffff;
    p.drumColour = 0;
    for (const auto& values : wordTable)
        if (word == values.word)
        {
            p.category = values.category;
            p.colour = values.colour;
            p.drumColour = values.drumColour;
            p.drumKind = values.drumKind;
            break;
        }
    p.key = row.key;
    p.tempo = row.tempo;
    p.genre = row.genre;
    p.rating = juce::jlimit (0, 5, row.rating);
    return p;
}

// Empty parts and a tempo of 0 or less are left out along with their separator: key "Am", tempo
// 120 and no genre give "Am | 120 BPM".
GalaxyStackMemberMeta GalaxyLayoutLoad::metaFor (const juce::String& path, const juce::String& key, int tempo, const juce::String& genre,
                                                 int rating)
{
    juce::StringArray parts;
    if (key.isNotEmpty())
        parts.add (key);
    if (tempo > 0)
        parts.add (juce::String (tempo) + " BPM");
    if (genre.isNotEmpty())
        parts.add (genre);
    return { juce::File (path).getFileName(), parts.joinIntoString (" | "), path, juce::jlimit (0, 5, rating) };
}

juce::String GalaxyLayoutLoad::progressText (int percent, int done, int count)
{
    // The template is translated before the numbers go in, so a translation may reorder the
    // placeholders but must keep them. 45, 90 and 200 give "45% (90/200)".
    return TRANS ("Preparing Galaxy: %p% (%n/%t)")
        .replace ("%p", juce::String (percent))
        .replace ("%n", juce::String (done))
        .replace ("%t", juce::String (count));
}

void GalaxyLayoutLoad::build (const Job& job, const quillo::master::GalaxyLayoutRows& read)
{
    const double t0 = read.startMs;
    if (! read.opened)
    {
        postGuarded (job, job.sink.failed);
        return;
    }

    const auto& prefixes = read.drumPrefixes;
    const auto& rows = read.rows;
    const auto version = read.layoutVersion;
    const int gridSize = read.gridSize;

    const double t1 = juce::Time::getMillisecondCounterHiRes();
    // Spares a replaced load the work of building; from here on only the check in postGuarded
    // decides what gets through.
    if (! stillCurrent (job))
        return;
    QuilloLog::write ("[Galaxy] DB query: " + juce::String (t1 - t0) + "ms (" + juce::String ((int) rows.size()) + " rows)");

    // The rows read before a failing step are shown; no statement form at all reads as no layout.
    if (rows.empty())
    {
        postGuarded (job, job.sink.empty);
        return;
    }

    const int n = (int) rows.size();
    postGuarded (job, [sink = job.sink, n] { if (sink.preparing) sink.preparing (n); });

    auto result = std::make_shared<Result>();
    std::vector<GalaxyPointData> points;
    points.reserve ((size_t) n);
    result->meta.max_load_factor (1.0f);
    result->meta.reserve ((size_t) n);
    // About twenty steps for a large layout: 1000 rows report at every 50th. The lower bound of 1
    // keeps the remainder below from dividing by zero when there are fewer than 20 rows.
    const int step = juce::jmax (1, n / 20);
    // Grid positions without a stored grid size cannot be drawn on their grid: they count
    // as never built, so the completion builds them again.
    const bool gridStored = gridSize >= 1;
    for (int i = 0; i < n; ++i)
    {
        const auto& row = rows[(size_t) i];
        points.push_back (pointFor (row, classificationWord (row, prefixes)));
        if (! gridStored)
            points.back().gridX = points.back().gridY = 0.0f;
        // Should a file id occur twice, both points stay but the later row's details replace the
        // earlier ones.
        result->meta[row.fileId] = metaFor (row.filePath, row.key, row.tempo, row.genre, row.rating);
        if (i != 0 && i % step == 0)
        {
            // Unsigned arithmetic lets the product reach about 42 million rows before it wraps,
            // twice as far as int would.
            const int percent = (int) ((unsigned) i * 100u / (unsigned) n);
            postGuarded (job, [sink = job.sink, percent, i, n] { if (sink.progress) sink.progress (percent, i, n); });
        }
    }

    // The points are moved away here, so the count used below is n and not the vector's size.
    result->pointSet = GalaxyPointSet::of (std::move (points));
    const double t2 = juce::Time::getMillisecondCounterHiRes();
    QuilloLog::write ("[Galaxy] Background build: " + juce::String (t2 - t1) + "ms (" + juce::String (n) + " pts)");
    result->layoutVersion = version;
    result->gridSize = gridSize;
    result->count = n;
    result->startMs = t0;
    // The result is complete before it is posted and is not changed afterwards; the shared pointer
    // keeps it alive until the call has run or been dropped.
    postGuarded (job, [sink = job.sink, result] { if (sink.loaded) sink.loaded (*result); });
}
