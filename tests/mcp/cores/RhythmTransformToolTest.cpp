/*
 * Runs rhythm transforms on a small groove or melody written to disk and checks the files that
 * appear, the per-entry results and the catalog offered to clients. A job carries a source, an
 * output folder, a work folder and a list of entries, each pointing at a style pattern, a
 * companion or a rework; small helpers build those entries from the built-in libraries. The
 * fixture hands each test a fresh job, and a test that runs it again usually names a new work
 * folder first. After the test it checks that the work folder is gone and that publishing left
 * nothing behind in the output folder.
 */
#include "mcp/cores/RhythmTransformTool.h"

#include "core/rhythm/RhythmStyleLibrary.h"
#include "core/midi/MidiFileLoader.h"
#include "mcp/cores/FileExportUtil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;
using quillo::test::fileNamesIn;
using quillo::test::freshFolder;
using quillo::test::publishLeftovers;
using quillo::test::writeBytes;
using quillo::test::writeDrumGroove;
using quillo::test::writeMelody;

namespace
{
// Returns a reference into the list itself, because entries keep its address. An unknown id
// throws, which fails the test at once instead of passing a null pointer on.
const ReworkTransforms::ReworkSpec& rework (const juce::String& id)
{
    for (const auto& spec : ReworkTransforms::allReworks())
        if (spec.id == id)
            return spec;
    throw std::runtime_error ("no rework " + id.toStdString());
}

// Looks up a family as rework() does; the result is the library's own object, so a test that wants
// to alter one takes a copy.
const RhythmStyleFamily& family (const juce::String& id)
{
    for (const auto& f : RhythmStyleLibrary::allFamilies())
        if (f.id == id)
            return f;
    throw std::runtime_error ("no family " + id.toStdString());
}

// The entry stores the addresses of both arguments, so family and pattern must outlive the run.
// The companion and rework pointers stay null, which marks this as a plain style transform.
RhythmTransformEntry styleEntry (int index, const RhythmStyleFamily& f, const RhythmPattern& p)
{
    return { index, &f, &p, nullptr, nullptr, false, 0 };
}

// Only the rework pointer is set. Callers pass 0 as the amount for a rework that takes none, such
// as "half_time".
RhythmTransformEntry reworkEntry (int index, const juce::String& id, int amount)
{
    return { index, nullptr, nullptr, nullptr, &rework (id), false, amount };
}

// What the handler makes of a style transform with part "companions".
std::vector<RhythmTransformEntry> companionEntries (int index, const RhythmStyleFamily& f, const RhythmPattern& p)
{
    // All entries share one index, family and pattern and differ only in the companion. Each
    // points into f.companions, so that vector must not be resized or destroyed before the run is
    // over.
    std::vector<RhythmTransformEntry> entries;
    for (const auto& companion : f.companions)
        entries.push_back ({ index, &f, &p, &companion, nullptr, true, 0 });
    return entries;
}

class RhythmTransform : public testing::Test
{
protected:
    void SetUp() override
    {
        outDir = freshFolder ("rhythm-out");
        workRoot = freshFolder ("rhythm-work");
        // The space in the name matters: results are expected to start with "FunkBeat".
        job.sourceFile = writeDrumGroove (freshFolder ("rhythm-src").getChildFile ("Funk Beat.mid"));
        job.outputFolder = outDir;
        // The folder is only named here, not created.
        job.workFolder = workRoot.getChildFile ("rhythm_" + freshPlainUuid());
    }

    // Looks at the folder the job names at the end of the test, so folders of earlier runs in the
    // same test are not checked here.
    void TearDown() override
    {
        EXPECT_FALSE (job.workFolder.exists()) << "the work folder goes with the call";
        EXPECT_TRUE (publishLeftovers (outDir).isEmpty());
    }

    juce::File outDir, workRoot;
    RhythmJob job;
};
} // namespace

TEST (RhythmCatalog, ListsFamiliesAndReworksForClients)
{
    const auto catalog = buildRhythmCatalog();
    // getArray() gives null for anything that is not an array, hence the assertions before the
    // pointers are used.
    const auto* families = catalog["families"].getArray();
    ASSERT_NE (families, nullptr);
    ASSERT_EQ (families->size(), 3);
    const auto& arabic = families->getReference (0);
    EXPECT_EQ (arabic["id"].toString(), "arabic_pop");
    EXPECT_EQ (arabic["meter"].toString(), "4/4");
    EXPECT_EQ (arabic["patterns"][0]["id"].toString(), "maqsum");
    EXPECT_EQ ((int) arabic["patterns"][0]["bars"], 1);
    EXPECT_EQ (arabic["companions"][1]["id"].toString(), "guitar");
    EXPECT_EQ ((int) arabic["companions"][1]["stack_row"], 3);
    EXPECT_FALSE (arabic["companions"][0].hasProperty ("channel")) << "channels and programs stay inside";

    const auto* reworks = catalog["reworks"].getArray();
    ASSERT_NE (reworks, nullptr);
    EXPECT_EQ (reworks->getReference (0)["id"].toString(), "half_time");
    // A rework without an amount has no such key at all, so clients can tell by its presence
    // whether to send one.
    EXPECT_FALSE (reworks->getReference (0).hasProperty ("amount"));
    const auto& polymeter = reworks->getLast();
    EXPECT_EQ (polymeter["id"].toString(), "polymeter");
    EXPECT_EQ ((int) polymeter["amount"]["max"], 3);
    EXPECT_EQ ((int) polymeter["amount"]["default"], 1);

    // Key order is what clients see.
    EXPECT_TRUE (juce::JSON::toString (families->getReference (1), true)
                     .startsWith (R"({"id": "cuban_pop", "name": "Cuban Pop", "status": "verified", "meter": "4/4", "patterns": [)"));

    // A family without patterns has no pattern to take a meter from: it is listed as 4/4, and
    // "patterns" is still an array, only empty.
    RhythmStyleFamily empty;
    empty.id = "empty";
    empty.name = "Empty";
    empty.status = RhythmStyleFamily::Status::Draft;
    const auto listed = buildRhythmCatalog ({ empty }, {});
    EXPECT_EQ (listed["families"][0]["meter"].toString(), "4/4");
    EXPECT_EQ (listed["families"][0]["status"].toString(), "draft");
    ASSERT_NE (listed["families"][0]["patterns"].getArray(), nullptr);
    EXPECT_TRUE (listed["families"][0]["patterns"].getArray()->isEmpty());
}

TEST_F (RhythmTransform, NamesEachResultAfterItsTransform)
{
    const auto& arabic = family ("arabic_pop");
    // The outcome keeps this order, while the folder listing below is alphabetical: polymeter is
    // files[1] but its file comes last. The amount 2 ends up in the file name; the 0 of half_time
    // does not.
    job.transforms = { styleEntry (0, arabic, arabic.patterns[0]), reworkEntry (1, "polymeter", 2), reworkEntry (2, "half_time", 0) };
    const auto outcome = runRhythmTransform (job, {});
    ASSERT_EQ (outcome.status, "exported") << (outcome.skipped.empty() ? juce::String() : outcome.skipped[0].reason);
    EXPECT_EQ (outcome.outputChannel, 10);
    EXPECT_EQ (fileNamesIn (outDir),
               juce::StringArray ("FunkBeat_arabic_pop_maqsum.mid", "FunkBeat_half_time.mid", "FunkBeat_polymeter_2.mid"));

    ASSERT_EQ (outcome.files.size(), 3u);
    EXPECT_EQ (outcome.files[0].part, "drums");
    EXPECT_EQ (outcome.files[0].statisticsUnit, "notes");
    EXPECT_TRUE (outcome.files[0].hasStatistics);
    EXPECT_EQ (outcome.files[0].stackRow, 0);
    EXPECT_EQ (outcome.files[1].reworkId, "polymeter");
    EXPECT_TRUE (outcome.files[1].hasAmount);
    EXPECT_EQ (outcome.files[1].amount, 2);
    EXPECT_FALSE (outcome.files[2].hasAmount);
    for (const auto& file : outcome.files)
        EXPECT_EQ (file.fileStatus, "created");

    // The output folder is kept, so the second run meets its own earlier results. They must be
    // recognised as "existing", with no further copies: the count stays at 3.
    job.workFolder = workRoot.getChildFile ("rhythm_" + freshPlainUuid());
    const auto again = runRhythmTransform (job, {});
    EXPECT_EQ (again.status, "exported");
    for (const auto& file : again.files)
        EXPECT_EQ (file.fileStatus, "existing");
    EXPECT_EQ (fileNamesIn (outDir).size(), 3);

    // Without the source kept a style's counts are of grid cells; a rework's stay notes.
    job.keepSource = false;
    // Only the unit is checked from here on, so it does not matter whether these files are new.
    job.workFolder = workRoot.getChildFile ("rhythm_" + freshPlainUuid());
    const auto cells = runRhythmTransform (job, {});
    ASSERT_EQ (cells.files.size(), 3u);
    EXPECT_EQ (cells.files[0].statisticsUnit, "cells");
    EXPECT_EQ (cells.files[1].statisticsUnit, "notes");
}

TEST_F (RhythmTransform, CompanionsGetAFileEachUnderOneIndex)
{
    // Three companions, one on a role the pattern never plays.
    RhythmStyleFamily band = family ("arabic_pop");
    // band is a copy, so the shared library stays as it was. In this first run all three roles
    // give notes; the role without hits is set further down.
    band.companions = { { "bass", "Bass", "dum", 36, 1, 1, 33 },
                        { "guitar", "Guitar", "tek", 60, 2, 2, 28 },
                        { "keys", "Keys", "dum", 72, 3, 3, 0 } };
    // Index 4 is shared by three entries, and each still gets its own file, told apart by the
    // companion id at the end of the name.
    job.transforms = companionEntries (4, band, band.patterns[0]);
    auto outcome = runRhythmTransform (job, {});
    ASSERT_EQ (outcome.status, "exported") << fileNamesIn (outDir).joinIntoString (",");
    EXPECT_EQ (fileNamesIn (outDir), juce::StringArray ("FunkBeat_arabic_pop_maqsum_bass.mid", "FunkBeat_arabic_pop_maqsum_guitar.mid",
                                                        "FunkBeat_arabic_pop_maqsum_keys.mid"));
    for (const auto& file : outcome.files)
    {
        EXPECT_EQ (file.part, "companions");
        EXPECT_FALSE (file.hasStatistics);
    }
    EXPECT_EQ (outcome.files[1].stackRow, 2);

    // Each companion file holds its own channel only.
    juce::MidiFile bass;
    ASSERT_TRUE (MidiFileLoader::load (juce::File (outcome.files[0].path), bass, true).ok);
    ASSERT_EQ (bass.getNumTracks(), 1);
    // Counting the notes keeps the channel check from passing on a track that has none.
    int notes = 0;
    for (const auto* holder : *bass.getTrack (0))
        if (holder->message.isNoteOn())
        {
            ++notes;
            EXPECT_EQ (holder->message.getChannel(), 1);
        }
    EXPECT_GT (notes, 0);

    // A companion on a role with no hits: its file would be empty.
    band.companions[2].role = "ka";
    job.workFolder = workRoot.getChildFile ("rhythm_" + freshPlainUuid());
    const auto& arabic = family ("arabic_pop");
    // The entries are built anew from the changed band, and its three companions now carry index
    // 0.
    job.transforms = companionEntries (0, band, band.patterns[0]);
    // The style goes in front with index 1, so indices and positions disagree on purpose. The
    // skipped companion is last in the list, yet it must be reported under its own index 0.
    job.transforms.insert (job.transforms.begin(), styleEntry (1, arabic, arabic.patterns[0]));
    outcome = runRhythmTransform (job, {});
    // Three files are written and one entry fails, which makes the outcome "partial" and not an
    // error.
    EXPECT_EQ (outcome.status, "partial");
    ASSERT_EQ (outcome.skipped.size(), 1u);
    EXPECT_EQ (outcome.skipped[0].index, 0);
    EXPECT_EQ (outcome.skipped[0].reason, "write_failed");
}

TEST_F (RhythmTransform, FailedEntriesAreSkippedWithTheirReason)
{
    // A set top bit in the MIDI time division means SMPTE timing: 0xE7 is -25 as a signed byte,
    // for 25 frames a second, and 0x28 is 40 ticks a frame.
    job.sourceFile = writeDrumGroove (job.sourceFile.getSiblingFile ("Clock Beat.mid"), 0xE728);
    const auto& cuban = family ("cuban_pop");
    job.transforms = { styleEntry (0, cuban, cuban.patterns[0]), reworkEntry (1, "half_time", 0) };
    const auto outcome = runRhythmTransform (job, {});
    // The file can be parsed and each entry fails by itself, so the status is "noop"; a source
    // that cannot be parsed gives "error".
    EXPECT_EQ (outcome.status, "noop");
    ASSERT_EQ (outcome.skipped.size(), 2u);
    EXPECT_EQ (outcome.skipped[1].index, 1);
    EXPECT_EQ (outcome.skipped[0].reason, "SmpteTimeFormat");
    EXPECT_EQ (outcome.skipped[1].reason, "SmpteTimeFormat");
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
}

TEST_F (RhythmTransform, AMelodicNameKeepsTheSourceChannel)
{
    job.sourceFile = writeMelody (job.sourceFile.getSiblingFile ("Piano Melody.mid"));
    job.transforms = { reworkEntry (0, "simplify", 50) };
    EXPECT_EQ (runRhythmTransform (job, {}).outputChannel, 1);
    // The same kind of melody under a neutral name gives channel 10, so the file name decides here
    // and not the notes.
    job.sourceFile = writeMelody (job.sourceFile.getSiblingFile ("Take 3.mid"));
    job.workFolder = workRoot.getChildFile ("rhythm_" + freshPlainUuid());
    EXPECT_EQ (runRhythmTransform (job, {}).outputChannel, 10);
    job.workFolder = workRoot.getChildFile ("rhythm_" + freshPlainUuid());
    EXPECT_EQ (runRhythmTransform (job, "Drums").outputChannel, 10);
}

TEST_F (RhythmTransform, AnUnusableSourceOrWorkFolderSkipsEverything)
{
    // Indices 0 and 3 leave a gap, so a result that reported list positions would show 1 for the
    // second entry.
    job.transforms = { reworkEntry (0, "half_time", 0), reworkEntry (3, "simplify", 50) };
    const auto good = job.sourceFile;

    job.sourceFile = good.getSiblingFile ("broken.mid");
    // The header tag is there but no valid header follows, so the failure comes from parsing and
    // not from a missing file.
    writeBytes (job.sourceFile, "MThd but nothing else");
    auto outcome = runRhythmTransform (job, {});
    EXPECT_EQ (outcome.status, "error");
    ASSERT_EQ (outcome.skipped.size(), 2u);
    EXPECT_EQ (outcome.skipped[1].index, 3);
    EXPECT_EQ (outcome.skipped[1].reason, "Cannot parse MIDI file");

    job.sourceFile = good;
    // A plain file where the parent folder should be: no folder can be created below it.
    const auto blocker = workRoot.getChildFile ("blocker");
    writeBytes (blocker, "x");
    const auto workFolder = job.workFolder;
    job.workFolder = blocker.getChildFile ("rhythm_x");
    outcome = runRhythmTransform (job, {});
    EXPECT_EQ (outcome.status, "error");
    EXPECT_EQ (outcome.skipped[0].reason, "write_failed");
    // The usual folder is put back so that the last run can work and the teardown looks at the
    // folder that run used.
    job.workFolder = workFolder;

    // A channel set in the job wins over the 10 that this source gets by default.
    job.outputChannel = 5;
    outcome = runRhythmTransform (job, {});
    EXPECT_EQ (outcome.outputChannel, 5);
}
