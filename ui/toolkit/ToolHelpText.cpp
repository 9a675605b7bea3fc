/*
 * Holds the English help texts of the tools as a fixed table of pages and gives them out in two
 * forms: as pairs of key and English text, or translated for display. The tool's value picks the
 * page, entriesFor turns the page into one flat list, and forTool looks each entry of that list up
 * in the current translation. The order of the list is the contract between the two: title, intro,
 * then the items. The table is built on the first request and stays constant, while the
 * translation is looked up anew on each forTool call.
 */
#include "ui/toolkit/ToolHelpText.h"

namespace quillo::ui
{
namespace
{
    // One tool's help as it stands in the table. A Page owns no characters: its pointers refer to
    // string literals, which live as long as the program, so copying a Page copies pointers and
    // not text. A pointer into a juce::String or another buffer that goes away must not be put
    // here, because the table stays until the program exits and would be left with a dangling
    // pointer.
    struct Page
    {
        // Keys and texts have the same type, so the compiler accepts a row in which the two are
        // swapped. The English sentence would then be looked up as the key, and on a miss the
        // reader would see the key itself. The braces in the table fill these fields by position,
        // so reordering the fields means reordering the rows of the table as well.
        const char* titleKey;
        const char* title;
        // The intro has a key of its own, so a translation may hold the title and lack the intro;
        // each falls back to English separately.
        const char* introKey;
        const char* intro;
        // The order here is the order in which entriesFor and forTool hand the items out. The
        // number is free for each page: Split has six, Groove has ten. An empty list would work
        // too and leave a page of title and intro alone.
        std::vector<std::pair<const char*, const char*>> items; // key, English text
    };

    // Finds the page by position and not by its key: the number of the tool is the index into the
    // table, so the pages must stand in the order of Tool's values. A page inserted in the middle
    // without the same change to Tool would give the tools after it a neighbour's help, and
    // nothing here would report it. For example, value 2 gives the third page, Split Help. The
    // returned reference points into the static table, so it stays valid after the call.
    const Page& pageFor (ToolHelpText::Tool tool)
    {
        // Being a local static, the table is built on the first call, once even if several threads
        // arrive together, and later calls only index it. NEEDS_TRANS passes its literal through
        // unchanged and merely marks it for tools that collect strings to translate. A real lookup
        // here would freeze the language in force at that first call. The lookup goes by the key
        // alone, so each entry needs a key of its own: two entries that share one would show the
        // same translated sentence. Rewording an English text under the same key leaves existing
        // translations of it in use.
        static const std::vector<Page> pages {
            { NEEDS_TRANS ("help.midistack.title"), "MidiStack Help",
              NEEDS_TRANS ("help.midistack.intro"), "MidiStack is a grid of MIDI clips you play live: every row is a track, every column a scene. Fill the cells with files from your library and launch them by cell, by column, or from a MIDI controller.",
              { { NEEDS_TRANS ("help.midistack.cells"), "Drop a file on a cell, or use Load selection here from the cell menu; a cell menu also offers Replace, Remove and Next / Previous / Random file." },
                { NEEDS_TRANS ("help.midistack.launch"), "Click a cell to start it, click the column header to launch a whole scene, Grid Stop stops everything." },
                { NEEDS_TRANS ("help.midistack.rows"), "Per row: Play, Mute, Solo, Fill with matching files, and Generate variations for the whole row." },
                { NEEDS_TRANS ("help.midistack.routing"), "Each row sends either to the host or to a Receiver plugin; Auto-assign matches rows to Receivers by name." },
                { NEEDS_TRANS ("help.midistack.keyshift"), "Key Shift transposes the cells into the target key; drum rows are never transposed." },
                { NEEDS_TRANS ("help.midistack.chordfit"), "Chord Fit maps non-anchor melodic rows onto the chords of the selected Anchor. Click a Bass, Harmony, or Melody role pill to choose it; click it again for automatic selection." },
                { NEEDS_TRANS ("help.midistack.sets"), "The Set menu saves, loads and clears whole grids; Cmd/Ctrl+Z undoes clearing a cell, row or grid." },
                { NEEDS_TRANS ("help.midistack.controller"), "MIDI-Controller opens Learn mode: press a pad or key while a cell is selected to map it." } } },
            { NEEDS_TRANS ("help.variations.title"), "Variations Help",
              NEEDS_TRANS ("help.variations.intro"), "Variations builds new versions of the selected file with a method you choose. Generate a batch, listen through the results, then keep the ones you like.",
              { { NEEDS_TRANS ("help.variations.source"), "Source shows the file the variations are built from, with its own preview and Play button." },
                { NEEDS_TRANS ("help.variations.methods"), "Pick a method in the list - from simple rhythm and length changes to AI melody, bass and drum generation." },
                { NEEDS_TRANS ("help.variations.amount"), "Amount sets how many variations one Generate run produces." },
                { NEEDS_TRANS ("help.variations.mirror"), "Mirror flips pitches around an axis, plays the file backwards, or both. It never rolls dice, so the selected types are also the number of files; drum tracks keep their pitches." },
                { NEEDS_TRANS ("help.variations.chordgen"), "Chord Generator builds a chord track for a melody. The first file is the best-fitting progression; further files try other chords that still fit. Rhythm sets when the chords play." },
                { NEEDS_TRANS ("help.variations.creativity"), "Creativity applies to the AI methods: low values stay close to the original, high values take more liberties." },
                { NEEDS_TRANS ("help.variations.results"), "Each result can be played, opened in the large piano roll, dragged out, or saved to your library." },
                { NEEDS_TRANS ("help.variations.batch"), "Select several results and use Save Selected or Drag Selected to handle them in one go." },
                { NEEDS_TRANS ("help.variations.views"), "List and Cards switch how the results are shown; Reuse feeds a result back in as the new source." } } },
            { NEEDS_TRANS ("help.split.title"), "Split Help",
              NEEDS_TRANS ("help.split.intro"), "Split takes one file apart into separate parts you can hear and export on their own. Pick how to split it on the left, then work with the resulting parts on the right.",
              { { NEEDS_TRANS ("help.split.bychannels"), "By Channels - split each MIDI channel into its own part." },
                { NEEDS_TRANS ("help.split.bydrums"), "By Drums - split a drum part into named drum lanes." },
                { NEEDS_TRANS ("help.split.byvoice"), "By Voice - split a part into pitch voices, each on its own channel." },
                { NEEDS_TRANS ("help.split.loop"), "Drag on a thumbnail to set a loop region for audition; double-click to reset." },
                { NEEDS_TRANS ("help.split.left"), "Left: original preview - always the whole file, for comparison." },
                { NEEDS_TRANS ("help.split.right"), "Right: one card per part with Mute / Solo, instrument and output channel. Play all plays all audible parts together. Drag, or Select then Drag Selected to export." } } },
            { NEEDS_TRANS ("help.keyshift.title"), "Key Shift Help",
              NEEDS_TRANS ("help.keyshift.intro"), "Key Shift moves a file from its own key into a target key. It reads the source key from the file and transposes everything by that distance.",
              { { NEEDS_TRANS ("help.keyshift.mode"), "Transpose keeps the source-key shift; when it is off, only the selected scale is applied." },
                { NEEDS_TRANS ("help.keyshift.sourcekey"), "Source key is detected from the file; if it cannot be read, nothing is transposed." },
                { NEEDS_TRANS ("help.keyshift.targetkey"), "Target key is the key everything is shifted to - root note plus scale." },
                { NEEDS_TRANS ("help.keyshift.transpose_scale"), "Transpose can also force the result into the selected scale; an unreadable source key is not shifted but is still snapped." },
                { NEEDS_TRANS ("help.keyshift.foreign"), "The foreign-notes switch sits on the Scale page above the list and decides what happens to notes outside the scale." },
                { NEEDS_TRANS ("help.keyshift.snap"), "Snap moves those foreign notes to the nearest note of the scale." },
                { NEEDS_TRANS ("help.keyshift.remove"), "Remove drops them instead, which keeps the scale clean but can thin out the part." },
                { NEEDS_TRANS ("help.keyshift.drums"), "Drum parts are left alone - percussion notes are names, not pitches." } } },
            { NEEDS_TRANS ("help.chordfit.title"), "Chord Fit Help",
              NEEDS_TRANS ("help.chordfit.intro"), "Chord Fit bends a melody onto the chords of a second file. Load a chord reference, pick how strictly notes should be mapped, and compare the result with the original.",
              { { NEEDS_TRANS ("help.chordfit.reference"), "The chord reference supplies the harmony: browse for a file, use the selected library file, or drop one on the thumbnail." },
                { NEEDS_TRANS ("help.chordfit.recent"), "Recent keeps the reference files you used before, one click away." },
                { NEEDS_TRANS ("help.chordfit.scale"), "Scale keeps notes that already fit the chord and only corrects the wrong ones - best for melodies." },
                { NEEDS_TRANS ("help.chordfit.near"), "Near maps every note to the closest chord tone: tighter harmony, but the melodic shape can change." },
                { NEEDS_TRANS ("help.chordfit.root"), "Root maps everything to the chord root, which turns the part into a bassline." },
                { NEEDS_TRANS ("help.chordfit.compare"), "Original and Preview audition the two versions; Play Together runs reference and preview at the same time." },
                { NEEDS_TRANS ("help.chordfit.export"), "Drag the preview thumbnail to move the adapted file into your DAW or onto the desktop." } } },
            { NEEDS_TRANS ("help.drummap.title"), "DrumMap Help",
              NEEDS_TRANS ("help.drummap.intro"), "DrumMap rewires drum notes so a pattern written for one kit plays correctly on another. Build a mapping from source note to target note, then switch it on for audition, preview and drag output.",
              { { NEEDS_TRANS ("help.drummap.enable"), "Enable drum mapping applies the active mapping to audition, preview and everything you drag out." },
                { NEEDS_TRANS ("help.drummap.create"), "Create a mapping from the notes of the loaded MIDI file, or start from a drum plugin preset." },
                { NEEDS_TRANS ("help.drummap.rows"), "Each row maps one source note to one target note; the comment field is yours to label the sound." },
                { NEEDS_TRANS ("help.drummap.hideunused"), "Hide unused notes trims the list to the notes that actually occur in the inspected file." },
                { NEEDS_TRANS ("help.drummap.gmrange"), "The General MIDI limits keep the note pickers inside the standard drum range (B0-A4)." },
                { NEEDS_TRANS ("help.drummap.preview"), "The preview shows where each note ends up before you commit the mapping." } } },
            { NEEDS_TRANS ("help.groove.title"), "Groove Help",
              NEEDS_TRANS ("help.groove.intro"), "Groove takes the timing and accents of one file and lays them over another. Load a groove donor, dial in how much of it you want, and audition the result.",
              { { NEEDS_TRANS ("help.groove.donor"), "The donor supplies the feel: drop a MIDI file or an Ableton .agr groove file, or browse for one." },
                { NEEDS_TRANS ("help.groove.timing"), "Timing scales the donor's push and pull - 100% is exactly as recorded, less is subtler." },
                { NEEDS_TRANS ("help.groove.velocity"), "Velocity decides whether the donor's accents are applied as well as its timing." },
                { NEEDS_TRANS ("help.groove.base"), "Base is the grid the groove is anchored to; it has to match the note values of your part." },
                { NEEDS_TRANS ("help.groove.humanize"), "Humanize adds a little random timing on top; Re-roll draws a new random seed." },
                { NEEDS_TRANS ("help.groove.library"), "The groove library saves, renames and deletes your own presets next to the factory ones." },
                { NEEDS_TRANS ("help.groove.lanes"), "Moves lists every note in the file: the bar sets how much of the groove that note gets." },
                { NEEDS_TRANS ("help.groove.lanezero"), "All the way left leaves a note exactly as played - useful to swing the hats but keep the kick straight." },
                { NEEDS_TRANS ("help.groove.lanenames"), "The note number is what counts; the instrument name beside it is only a guess and can be wrong for your kit." },
                { NEEDS_TRANS ("help.groove.export"), "Preview auditions the grooved version; Drag to DAW exports it." } } },
            { NEEDS_TRANS ("help.analysis.title"), "Analysis Help",
              NEEDS_TRANS ("help.analysis.intro"), "Analysis reads everything Quillo knows about the selected file and shows it in one place. Nothing here changes the file - it is there to help you decide whether it is the one you want.",
              { { NEEDS_TRANS ("help.analysis.harmony"), "Harmony lists the detected key, the chords and any progression that matches a known pattern." },
                { NEEDS_TRANS ("help.analysis.pitch"), "The pitch classes show which notes carry the file and which ones fall outside the key." },
                { NEEDS_TRANS ("help.analysis.style"), "Playing style covers melody, arpeggios, chords and expression - the how, not the what." },
                { NEEDS_TRANS ("help.analysis.file"), "File shows the technical side: format, length, bars, instruments, controllers, markers and copyright." },
                { NEEDS_TRANS ("help.analysis.duplicates"), "Duplicates and similar files find related material in your library; nothing is ever deleted for you." },
                { NEEDS_TRANS ("help.analysis.copy"), "Copy puts the whole analysis on the clipboard; Alt/Option-click saves it as a text file instead." } } },
            { NEEDS_TRANS ("help.hooks.title"), "Hooks Help",
              NEEDS_TRANS ("help.hooks.intro"), "Hooks looks for phrases that come back in the file and rates how catchy each one is. Use it to find the part that carries the idea, then drag it out or set it as a loop.",
              { { NEEDS_TRANS ("help.hooks.detect"), "Hooks finds repeating phrases (motifs) in the top voice (skyline) of the file." },
                { NEEDS_TRANS ("help.hooks.score"), "Hook Score 0-100 rates how catchy a phrase is (7 criteria); 80+ gets an accent." },
                { NEEDS_TRANS ("help.hooks.minlen"), "Min. length - minimum motif length in notes." },
                { NEEDS_TRANS ("help.hooks.maxlen"), "Max. length - maximum motif length in notes." },
                { NEEDS_TRANS ("help.hooks.tolerance"), "Tolerance - rounds rhythms to a grid (up to 1/8) so humanized repeats still match." },
                { NEEDS_TRANS ("help.hooks.minfreq"), "Min. frequency - how often a pattern must repeat to count as a motif." },
                { NEEDS_TRANS ("help.hooks.motifs"), "Motifs A-D are the strongest repeating phrases; hovering a card highlights it in the thumbnail." },
                { NEEDS_TRANS ("help.hooks.gem"), "Hidden Gem - a catchy phrase that appears only once." },
                { NEEDS_TRANS ("help.hooks.loop"), "Loop suggestion - the file starts with a repeating block; the button sets it as the audition loop." } } },
            { NEEDS_TRANS ("help.rhythmtransform.title"), "Rhythm Transform Help",
              NEEDS_TRANS ("help.rhythmtransform.intro"), "Rhythm Transform replays a 4/4 drum file in another rhythmic style: it keeps your kit and your dynamics but lays the hits out on a new pattern. Pick a style row, listen, then drag it out.",
              { { NEEDS_TRANS ("help.rhythmtransform.input"), "Works best with a 4/4 drum file. Other files run too; rows that cannot use them are greyed out and say why." },
                { NEEDS_TRANS ("help.rhythmtransform.styles"), "Style rows lay a named groove over your beat (Arabic and Latin families in this version). With Keep my beat on, only kick and snare change and everything else stays. Turned off, the row shows the pure pattern." },
                { NEEDS_TRANS ("help.rhythmtransform.reworks"), "Rework rows change the existing beat instead: Half Time, Double Time, Simplify, More Hits, Syncopate, Polymeter." },
                { NEEDS_TRANS ("help.rhythmtransform.channel"), "Channel sets the MIDI channel of the drum results. Auto keeps a file whose type or name is melodic on its own channel, so the instrument on your track still answers; drum files, files that already use channel 10 and everything else go to channel 10. A fixed channel also applies to the Original button." },
                { NEEDS_TRANS ("help.rhythmtransform.kept"), "Kept shows how much of your original beat survived the transform." },
                { NEEDS_TRANS ("help.rhythmtransform.colours"), "Note colours in the preview: blue was kept from your beat, orange was added by the style, green is a soft extra hit, pink is the bass and guitar line." },
                { NEEDS_TRANS ("help.rhythmtransform.companions"), "A style with the accompaniment chip plays a bass line on its own MIDI channel, Arabic Pop a guitar line as well. They are a timing template for your own instruments. Sending the drum row to MidiStack leaves them out; the accompaniment row sends each line into its own MidiStack row." } } },
        };
        // The clamp turns a value outside the table into the nearest page. With ten pages the
        // index runs from 0 to 9, so a value of 10 gives 9, Rhythm Transform Help, and -1 gives 0,
        // MidiStack Help. A tool added without a page therefore shows the last page's text instead
        // of reading past the end. The size is cast to int before the subtraction because jlimit
        // takes three arguments of one type and the comparison has to be signed.
        const auto index = juce::jlimit (0, static_cast<int> (pages.size()) - 1, static_cast<int> (tool));
        // The index is no longer negative here, so the cast to an unsigned type cannot turn it
        // into a huge number. The vector's operator[] is not required to check its range, which
        // leaves the clamp above as the guard.
        return pages[static_cast<size_t> (index)];
    }

} // namespace

// Gives each text with its key and without translation, so the result is the same in every
// language. The caller gets a list of its own and may change it without touching the table. Its
// size is the page's item count plus two: Split has six items and yields eight entries.
std::vector<ToolHelpText::Entry> ToolHelpText::entriesFor (Tool tool)
{
    // Bound by reference, since a plain auto would copy the Page together with its vector of
    // items.
    const auto& page = pageFor (tool);
    // Title and intro go in unconditionally and ahead of the items, so the list has at least two
    // entries and forTool can read entries 0 and 1 without checking the size. Anything placed
    // before or between them means changing the indices in forTool too. The texts are read
    // explicitly as UTF-8 because juce::String's constructor from a plain char pointer expects
    // ASCII; with fromUTF8 an accented letter or a long dash can be added to the table and still
    // come out right.
    std::vector<Entry> entries { { page.titleKey, juce::String::fromUTF8 (page.title) },
                                 { page.introKey, juce::String::fromUTF8 (page.intro) } };
    // Item n of the page, counted from 0, lands at entry n + 2: the first item of Split, the one
    // on channels, becomes entry 2 and the last, item 5, becomes entry 7.
    for (const auto& [key, english] : page.items)
        entries.push_back ({ key, juce::String::fromUTF8 (english) });
    return entries;
}

// Builds the display text from the same list that entriesFor returns, so the two cannot differ in
// which texts they hold or in their order. Everything is made afresh on each call: after a change
// of language the next call returns the new texts, while a Content handed out earlier keeps the
// old ones and has to be requested again. A tool value outside the table still gets a filled page,
// the one the clamp in pageFor selects.
ToolHelpText::Content ToolHelpText::forTool (Tool tool)
{
    // This list has to stay alive and unchanged until the last lookup, as the lambda below holds
    // only a reference to it.
    const auto entries = entriesFor (tool);
    // The two-argument translate looks the key up in the current mappings and returns the English
    // text when no mappings are set or the key is missing from them. With the key alone a miss
    // would return the key, and the page would be headed "help.split.title" instead of "Split
    // Help". A partly translated page thus mixes languages but has no gaps. The index is not
    // checked, so i must be below the number of entries.
    const auto text = [&entries] (size_t i) { return juce::translate (entries[i].key, entries[i].english); };
    Content content;
    content.title = text (0);
    content.intro = text (1);
    // Starts at 2 to step over title and intro, which would otherwise appear again among the
    // items. For Split's eight entries the loop runs from 2 to 7 and adds six items. With just two
    // entries it does not run at all, and the items stay empty.
    for (size_t i = 2; i < entries.size(); ++i)
        content.items.add (text (i));
    return content;
}
} // namespace quillo::ui
