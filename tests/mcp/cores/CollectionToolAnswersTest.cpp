// collection_list's counts and library_query's rows of smart collections on a library of
// real scanned files equal the match of each rule alone (one collection at a time, no
// stored membership): before any window built membership, with the membership a window
// builds, and once a later scan or a changed rule made that membership stale.
#include "app/settings/QuilloSettings.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/WatchedFolderRows.h"
#include "mcp/cores/DefinitionLoad.h"
#include "mcp/cores/DefinitionReadTools.h"
#include "mcp/tools/LibraryAccess.h"
#include "mcp/tools/LibraryEditTools.h"
#include "mcp/tools/LibraryQueryTools.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/SmartCollectionFixtures.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace quillo::test;

namespace
{
// The order matters: writePart uses the value as an index into its programs table, so a part added
// or moved here needs the same change there.
enum class Part
{
    drums,
    bass,
    chords,
    pad,
    melody
};

// A real file of the part: drums on channel 10, a low line, triads, long chords, a tune.
void writePart (const juce::File& file, Part part, int variant)
{
    std::vector<TestNote> notes;
    int channel = 0;
    // Sixteen beats of 480 ticks. The drum pattern ignores the variant, so two drum files differ
    // only by the tempo set at the end.
    for (int beat = 0; beat < 16; ++beat)
    {
        const int tick = beat * 480;
        switch (part)
        {
            case Part::drums:
                channel = 9;
                notes.push_back ({ beat % 2 == 0 ? 36 : 38, tick, 120, 110 });
                notes.push_back ({ 42, tick + 240, 60, 80 });
                break;
            case Part::bass:
                // The variant shifts where the line enters the eight-step pattern, and % 8 wraps
                // it: variant 3 starts at entry 3 and reaches entry 0 again after five half beats.
                for (const int half : { 0, 1 })
                    notes.push_back ({ 36 + (int) "\x04\x07\x09\x0b\x0c\x0b\x09\x07"[(beat * 2 + half + variant) % 8], tick + half * 240,
                                       beat % 3 == 0 ? 220 : 120, 96 });
                break;
            case Part::chords:
                // The root moves up a semitone every four beats and wraps after five: variant 6 at
                // beat 12 gives (3 + 6) % 5 = 4, so the triad is 64, 68, 71.
                for (const int step : { 0, 4, 7 })
                    notes.push_back ({ 60 + (beat / 4 + variant) % 5 + step, tick, 460, 90 });
                break;
            case Part::pad:
                // Only beats 0 and 8 start a chord. They lie 3840 ticks apart, so a length of 3800
                // ends each chord just before the next.
                if (beat % 8 == 0)
                    for (const int step : { 0, 3, 7, 10 })
                        notes.push_back ({ 55 + variant % 4 + step, tick, 3800, 70 });
                break;
            case Part::melody: notes.push_back ({ 67 + (beat * 5 + variant) % 12, tick, 220, 100 }); break;
        }
    }
    // General MIDI programs, so the instruments text has names: bass, piano, warm pad, lead.
    const int programs[] = { -1, 33, 0, 89, 80 };
    TestTrack track { {}, channel, programs[(int) part], notes, {} };
    ASSERT_TRUE (MidiFileBuilder().tempo (100 + variant).track (track).writeTo (file).existsAsFile());
}

// The path, relative to the pack or kit folder, supplies the words that rules can match; the part
// decides the notes written. The two are independent, so a name can disagree with its content.
struct Sample
{
    const char* path;
    Part part;
};

// Names and folders that each user rule below meets or misses.
const Sample packSamples[] = {
    { "Drums/Kick Groove 1.mid", Part::drums },      { "Drums/Snare Fill Lofi.mid", Part::drums },
    { "Drums/Tight Hats.mid", Part::drums },         { "Bass/Sub Bass Dark.mid", Part::bass },
    { "Bass/Reese Techno Dark.mid", Part::bass },    { "Bass/Walking Line.mid", Part::bass },
    { "Keys/Lofi Rhodes Keys.mid", Part::chords },   { "Keys/Piano Chords Warm.mid", Part::chords },
    { "Keys/Vintage Organ.mid", Part::chords },      { "Pads/Warm Pad.mid", Part::pad },
    { "Pads/Dark Strings.mid", Part::pad },          { "Leads/Dark Techno Lead.mid", Part::melody },
    { "Leads/Pluck Stab.mid", Part::melody },        { "Leads/Arp Sequence Lofi.mid", Part::melody },
    { "Dark Techno/Groove Top.mid", Part::drums },   { "Dark Techno/Hook.mid", Part::melody },
};
// SetUp marks the whole Kits folder as a drum folder, so Warm Keys Bleed.mid is a chord file lying
// under a drum folder.
const Sample kitSamples[] = {
    { "Acoustic/Brush Take.mid", Part::drums }, { "Acoustic/Warm Keys Bleed.mid", Part::chords }, { "Electro/Loop 7.mid", Part::drums },
};

// Queries of each collection: its whole list, and narrowed, sorted and paged.
const char* const queryShapes[] = {
    R"({"limit": 200, "with_total": true})",
    R"({"limit": 3, "offset": 2, "with_total": true, "sort": "tempo", "sort_desc": true})",
    R"({"limit": 200, "with_total": true, "type": "drums"})",
    R"({"limit": 200, "text": "dark"})",
};

class CollectionToolAnswers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("collections");
        // The scan and query tools are given no library path here and find it through this
        // variable, so it must be set before the first scan.
        env = std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
        storedCollections = QuilloSettings().getFlexibleCollections();
        QuilloSettings().setFlexibleCollections (parseJson (quillo::test::userCollectionsJson));
        packs = freshFolder ("Packs");
        kits = freshFolder ("Kits");
        // One counter runs over both lists, giving variants 0 to 15 and 16 to 18. Tempos therefore
        // run from 100 to 118 without a tie, which keeps the page sorted by tempo well defined.
        int variant = 0;
        for (const auto& sample : packSamples)
            writePart (packs.getChildFile (sample.path), sample.part, variant++);
        for (const auto& sample : kitSamples)
            writePart (kits.getChildFile (sample.path), sample.part, variant++);
        {
            // Kits is registered and flagged before any scan, so its files are scanned as part of
            // a drum folder. The block closes this connection before the scans start.
            QuilloDatabase db;
            ASSERT_TRUE (db.open (libraryFile));
            ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, addFolder (db, kits.getFullPathName()), true));
        }
        scan (packs);
        scan (kits);
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile));
        std::int64_t packsId = 0;
        // Packs was not registered above; its row comes from the scan, so its id can only be
        // looked up now.
        for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, false))
            if (folder.folderPath == packs.getFullPathName())
                packsId = folder.id;
        ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, packsId, packs.getChildFile ("Drums").getFullPathName()));
        // The drum subfolder was marked after the last scan, so the content sequence is moved on
        // by hand to record that the library changed.
        ASSERT_TRUE (LibraryCounts::bumpLibraryContentSeq (db));
    }

    // The test program's other tests share its settings.
    void TearDown() override { QuilloSettings().setFlexibleCollections (storedCollections); }

    static void scan (const juce::File& folder)
    {
        const auto result = quillo::mcp::toolLibraryScan (toolArgs ({ { "folder", folder.getFullPathName() } }));
        ASSERT_EQ (result["status"].toString(), "scanned") << jsonLine (result);
    }

    // What a window leaves behind: the membership of every collection it may store, under
    // the token of the library and the rule as the window sees them.
    void storeMembershipAsAWindow()
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile));
        const int built = quillo::test::buildMembershipAsAWindow (db, quillo::mcp::loadConfiguredCollections());
        // Not every collection has to be storable, but with none stored the next check would only
        // repeat the case without membership.
        ASSERT_GE (built, 8);
    }

    // One collection at a time and no stored membership: the match of the rule itself.
    std::map<juce::String, int> ruleOnlyCounts() const
    {
        QuilloDatabase db;
        // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in
        // a function that returns one.
        EXPECT_TRUE (db.openReadOnly (libraryFile));
        std::map<juce::String, int> counts;
        for (const auto& collection : quillo::mcp::loadConfiguredCollections())
            counts[collection.id] = CollectionMembership::getFlexibleCollectionMatchCount (db, quillo::mcp::preparedForMatching (collection, db));
        return counts;
    }

    // A copy of the library without stored membership, where the tool answers from each
    // collection's rule itself.
    juce::File ruleOnlyCopy() const
    {
        const auto copy = libraryFile.getSiblingFile ("rule-only.db");
        // VACUUM INTO refuses a target that already has content, and this copy is made anew for
        // each state under test.
        copy.deleteFile();
        {
            RawSqlite source (libraryFile);
            // SQLite writes the copy itself, so committed rows still in a write-ahead log are
            // included. Quotes in the path are doubled because it stands inside an SQL string
            // literal.
            EXPECT_TRUE (source.exec ("VACUUM INTO '" + copy.getFullPathName().replace ("'", "''") + "'"));
        }
        RawSqlite stripped (copy);
        EXPECT_TRUE (stripped.exec ("DELETE FROM collection_membership; DELETE FROM app_config WHERE key LIKE 'collmemb::%'"));
        return copy;
    }

    std::string toolQuery (const juce::String& collectionId, const juce::var& shape) const
    {
        // Copying a var shares its object, so the shape is printed and parsed again; setting the
        // collection on it directly would also change the caller's shape.
        auto arguments = parseJson (jsonLine (shape));
        arguments.getDynamicObject()->setProperty ("collection", collectionId);
        return jsonLine (quillo::mcp::toolLibraryQuery (arguments));
    }

    std::map<juce::String, int> toolCounts() const
    {
        const auto listed = quillo::mcp::toolCollectionList (libraryFile, parseJson (R"({"with_counts": true})"));
        std::map<juce::String, int> counts;
        for (const auto& collection : *listed["collections"].getArray())
            counts[collection["id"].toString()] = collection["file_count"];
        return counts;
    }

    void expectToolAnswersTheRuleMatch (const char* state) const
    {
        SCOPED_TRACE (state);
        const auto expected = ruleOnlyCounts();
        EXPECT_EQ (toolCounts(), expected);
        // Answers from the real library are collected first, because once the variable below
        // points to the copy, toolQuery reads the copy. Whole JSON lines are compared, so row
        // order, paging and totals must agree too: 13 collections by 4 shapes make 52 comparisons
        // per state.
        std::map<std::string, std::string> answers;
        for (const auto& [id, count] : expected)
            for (const auto* shape : queryShapes)
                answers[(id + " " + shape).toStdString()] = toolQuery (id, parseJson (shape));
        const ScopedEnv ruleOnly ("QUILLO_MCP_DB", ruleOnlyCopy().getFullPathName().toStdString());
        for (const auto& [id, count] : expected)
            for (const auto* shape : queryShapes)
                EXPECT_EQ (answers[(id + " " + shape).toStdString()], toolQuery (id, parseJson (shape))) << id << " " << shape;
    }

    juce::File libraryFile, packs, kits;
    // Held by pointer because the library path is known only in SetUp. It lives until the fixture
    // is destroyed, so the variable covers the whole test.
    std::unique_ptr<ScopedEnv> env;
    juce::var storedCollections;
};
} // namespace

TEST_F (CollectionToolAnswers, CountsAndRowsAreTheRuleMatchWithFreshStaleOrNoStoredMembership)
{
    const auto counts = ruleOnlyCounts();
    ASSERT_EQ (counts.size(), 13u);
    // Two empty answers would agree whatever the code did, so these collections must match
    // something before the comparisons mean anything.
    for (const auto* id : { "kicks_user", "lofi_keys", "dark_techno", "bass_types", "warm_pads", "drums", "bass" })
        EXPECT_GT (counts.at (id), 0) << id << " meets no file, so it would show nothing";
    EXPECT_LT (counts.at ("dark_techno"), counts.at ("drums"));

    // This state has to come first, since the membership stored next stays in the library file.
    expectToolAnswersTheRuleMatch ("no stored membership");

    storeMembershipAsAWindow();
    expectToolAnswersTheRuleMatch ("membership built by a window");

    // Variants 40 and 41 give tempos 140 and 141, clear of the first files. Membership is
    // deliberately not rebuilt after the scans, which leaves the stored one out of date.
    writePart (packs.getChildFile ("Bass/Dark Techno Sub.mid"), Part::bass, 40);
    writePart (kits.getChildFile ("Electro/Kick Dark.mid"), Part::drums, 41);
    scan (packs);
    scan (kits);
    // The growth proves that the old membership is now wrong: an answer still taken from it would
    // miss the new file and fail the comparison.
    const auto grown = ruleOnlyCounts();
    EXPECT_GT (grown.at ("dark_techno"), counts.at ("dark_techno"));
    EXPECT_GT (grown.at ("bass_types"), counts.at ("bass_types"));
    expectToolAnswersTheRuleMatch ("membership stale after a scan");

    // Membership is rebuilt for the grown library first, so that the changed rule is the only
    // thing that can make it stale.
    storeMembershipAsAWindow();
    // The replacement looks for the exact text of the fixture, spacing included; if that text
    // changes, no rule changes and this step tests nothing new.
    QuilloSettings().setFlexibleCollections (parseJson (juce::String (quillo::test::userCollectionsJson).replace (R"(["bass"])", R"(["bass", "pad"])")));
    expectToolAnswersTheRuleMatch ("membership stale after a rule changed");
}
