// The grid commands through the Doruvu's own loopback server: launches and
// clears reach the grid, loads place files by cell, row or first free cell and
// copy them once into the stack folder, chord fit takes its anchor first.
#include "app/paths/PathProvider.h"
#include "core/stack/MidiStackModel.h"
#include "master/loopback/LoopbackCommandServer.h"
#include "tests/master/loopback/RemoteDoruvuFixture.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/LoopbackWire.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

// Spreads the notes evenly over 1920 ticks, four quarters at 480 ticks each. With the default of 4
// they start at 0, 480, 960 and 1440, on pitches 60 to 63.
juce::File patternFile (const juce::String& name, int notes = 4)
{
    std::vector<TestNote> list;
    for (int i = 0; i < notes; ++i)
        list.push_back ({ 60 + i, i * 1920 / notes, 100, 100 });
    return MidiFileBuilder().ticksPerQuarter (480).notes (0, list).writeTo (
        quillo::test::TestHome::folder().getChildFile ("sources/" + name + ".mid"));
}

// Where the loads put their copies, as opposed to the "sources" folder that the test files come
// from.
juce::File stackFolder()
{
    return PathProvider::forUser().dataFolder.getChildFile ("stack");
}

class RemoteGridCommandsTest : public quillo::test::RemoteDoruvuFixture
{
protected:
    juce::var send (const juce::String& cmd, const juce::String& members = {}) { return request (cmd, members); }

    // The placement is passed as ready JSON members. When it is empty the comma is left out too,
    // so the request holds the path alone and the grid picks the cell.
    std::string load (const juce::File& file, const juce::String& placement = {})
    {
        const auto reply = send ("stack_load", "\"path\":" + juce::JSON::toString (file.getFullPathName())
                                                   + (placement.isEmpty() ? juce::String() : "," + placement));
        return quillo::test::jsonLine (reply);
    }

    bool filled (int row, int col)
    {
        return rig.processor->getStackCell (row, col).state == MidiStack::Cell::Filled;
    }

    // Fills the 4 by 4 grid except for the listed row and column pairs. An empty list fills all 16
    // cells.
    void fillAllBut (std::initializer_list<std::pair<int, int>> free)
    {
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                if (std::find (free.begin(), free.end(), std::make_pair (row, col)) == free.end())
                    rig.putCell (row, col);
    }
};

// The grid is empty here, so these replies show that launching or clearing a cell with nothing in
// it still answers ok.
TEST_F (RemoteGridCommandsTest, LaunchAndClearScopesAnswerAsTheGridActs)
{
    struct Case
    {
        const char* cmd;
        const char* members;
        const char* reply;
    };
    // The reply repeats the scope in its cleaned form: " COLUMN " comes back as "column". Row and
    // col are repeated only for the scopes that were sent with them.
    const Case cases[] = {
        { "stack_launch", R"("scope":"cell","row":3,"col":3)", R"({"reqId":7,"scope":"cell","row":3,"col":3,"ok":true})" },
        { "stack_launch", R"("scope":"stop")", R"({"reqId":7,"scope":"stop","ok":true})" },
        { "stack_launch", R"("scope":" COLUMN ","col":1)", R"({"reqId":7,"scope":"column","col":1,"ok":true})" },
        { "stack_clear", R"("scope":"cell","row":0,"col":0)", R"({"reqId":7,"scope":"cell","row":0,"col":0,"ok":true})" },
        { "stack_clear", R"("scope":"all")", R"({"reqId":7,"scope":"all","ok":true})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quillo::test::jsonLine (send (c.cmd, c.members)), quillo::test::jsonTextLine (c.reply)) << c.cmd << " " << c.members;
}

TEST_F (RemoteGridCommandsTest, LaunchingACellPlaysItAndStopSilencesTheGrid)
{
    rig.putCell (3, 3);
    EXPECT_TRUE ((bool) send ("stack_launch", R"("scope":"cell","row":3,"col":3)").getProperty ("ok", false));
    // The launch is answered before the cell is sure to be playing, so the snapshot may only be
    // read after this wait.
    quillo::test::waitForCellLaunches (*rig.processor);
    auto snapshot = rig.processor->getMidiStackGridSnapshot();
    EXPECT_TRUE (snapshot.rows[3].playing);
    EXPECT_EQ (snapshot.rows[3].activeVariation, 3);

    EXPECT_TRUE ((bool) send ("stack_launch", R"("scope":"stop")").getProperty ("ok", false));
    // The snapshot is a copy and does not follow the grid, so it has to be taken again after the
    // stop.
    snapshot = rig.processor->getMidiStackGridSnapshot();
    EXPECT_FALSE (snapshot.rows[3].playing);
}

TEST_F (RemoteGridCommandsTest, ClearingARowEmptiesItAndMovesItsActiveCellToColumnZero)
{
    for (int col = 0; col < 4; ++col)
        rig.putCell (2, col);
    // A cell in another row, to show that the clear keeps to row 2.
    rig.putCell (1, 1);
    // Column 3 is made active first; otherwise a final value of 0 could simply be the one the row
    // started with.
    rig.processor->selectStackRowActiveVariation (2, 3);
    EXPECT_TRUE ((bool) send ("stack_clear", R"("scope":"row","row":2)").getProperty ("ok", false));
    for (int col = 0; col < 4; ++col)
        EXPECT_FALSE (filled (2, col)) << col;
    EXPECT_TRUE (filled (1, 1));
    EXPECT_EQ (rig.processor->getMidiStackGridSnapshot().rows[2].activeVariation, 0);
}

TEST_F (RemoteGridCommandsTest, LoadsPlaceByCellRowOrFirstFreeCell)
{
    const auto file = patternFile ("Groove");
    // The loads depend on each other. Row 1 has no room, so the first goes to (0,2); the second
    // takes (2,1), the only gap in row 2; the third names no place and gets (0,3), because (0,2)
    // is taken by then. (3,3) stays free.
    fillAllBut ({ { 0, 2 }, { 0, 3 }, { 2, 1 }, { 3, 3 } });
    // Row 1 is full: the first free cell of the grid.
    EXPECT_EQ (load (file, R"("row":1)"), quillo::test::jsonTextLine (R"({"reqId":7,"status":"loaded","row":0,"col":2,"ok":true})"));
    EXPECT_EQ (load (file, R"("row":2)"), quillo::test::jsonTextLine (R"({"reqId":7,"status":"loaded","row":2,"col":1,"ok":true})"));
    EXPECT_EQ (load (file), quillo::test::jsonTextLine (R"({"reqId":7,"status":"loaded","row":0,"col":3,"ok":true})"));
    // An exact cell replaces what is there.
    EXPECT_EQ (load (file, R"("row":1,"col":1)"), quillo::test::jsonTextLine (R"({"reqId":7,"status":"loaded","row":1,"col":1,"ok":true})"));
    // The cell points at the copy in the stack folder and not at the source file the request
    // named.
    EXPECT_EQ (rig.processor->getStackModel().getCell (1, 1).filePath,
               stackFolder().getChildFile ("Groove.mid").getFullPathName());
    // Loaded four times, copied once.
    EXPECT_EQ (stackFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (RemoteGridCommandsTest, AFullGridRefusesTheLoadAndCopiesNothing)
{
    // With all 16 cells filled, a load that names a row has nowhere to fall back to and gets the
    // same answer as one that names nothing.
    fillAllBut ({});
    const auto file = patternFile ("Late");
    EXPECT_EQ (load (file), quillo::test::jsonTextLine (R"({"reqId":7,"status":"stack_full","ok":false,"error":"stack full"})"));
    EXPECT_EQ (load (file, R"("row":3)"), quillo::test::jsonTextLine (R"({"reqId":7,"status":"stack_full","ok":false,"error":"stack full"})"));
    // A refused load must not leave a copy that no cell uses.
    EXPECT_FALSE (stackFolder().getChildFile ("Late.mid").exists());
}

// Tries three kinds of bad file with each way of placing them, on an empty grid, so lack of room
// cannot be the reason for a refusal.
TEST_F (RemoteGridCommandsTest, UnusableFilesAreRejectedForEveryPlacement)
{
    const auto text = quillo::test::TestHome::folder().getChildFile ("sources/notes.txt");
    text.create();
    text.replaceWithText ("not a pattern");
    // One byte past the stack folder's 5 MiB limit.
    const auto huge = quillo::test::TestHome::folder().getChildFile ("sources/Huge.mid");
    {
        // The stream lives in its own block so that it is closed, and all its bytes are on disk,
        // before the file is loaded.
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        // 5 * 1024 * 1024 + 1 = 5242881 zero bytes.
        const juce::MemoryBlock bytes (5 * 1024 * 1024 + 1, true);
        out.write (bytes.getData(), bytes.getSize());
    }
    const auto missing = quillo::test::TestHome::folder().getChildFile ("sources/Missing.mid");
    for (const auto& file : { text, huge, missing })
    {
        EXPECT_EQ (load (file), quillo::test::jsonTextLine (R"({"reqId":7,"status":"rejected","ok":false,"error":"placement failed"})")) << file.getFileName();
        EXPECT_EQ (load (file, R"("row":2)"), quillo::test::jsonTextLine (R"({"reqId":7,"status":"rejected","ok":false,"error":"placement failed"})"));
        // Naming an exact cell gives a different error text from the two placements above, though
        // the status is "rejected" in all three.
        EXPECT_EQ (load (file, R"("row":2,"col":2)"),
                   quillo::test::jsonTextLine (R"({"reqId":7,"status":"rejected","ok":false,"error":"cell load rejected"})"));
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_FALSE (filled (row, col));
}

TEST_F (RemoteGridCommandsTest, ChordFitTakesTheAnchorBeforeSwitchingOn)
{
    // What the grid holds at each chord-fit change: the switch and the anchor.
    juce::StringArray changes;
    // Notes the switch and the anchor together at each change, so the recorded list shows the
    // order in which the two were set.
    rig.processor->onStackChordFitChanged = [&] {
        changes.add ((rig.processor->isStackChordFitEnabled() ? "on " : "off ")
                     + juce::String (rig.processor->getStackChordFitAnchorRow()));
    };
    struct Step
    {
        const char* members;
        const char* changes;
    };
    // Each step starts from where the last one ended. The third begins with the switch on and
    // anchor 3, so turning it off records "off 3" and the new anchor then gives "off -1". The last
    // step sends no anchor, so -1 stays in force.
    const Step steps[] = {
        // Off: the anchor first, so the first render after switching on uses it.
        { R"("enabled":true,"anchorRow":2)", "off 2;on 2" },
        // Already on: the switch does nothing, the anchor follows.
        { R"("enabled":true,"anchorRow":3)", "on 3" },
        // Switching off: the switch first, then the anchor.
        { R"("enabled":false,"anchorRow":-1)", "off 3;off -1" },
        { R"("enabled":true)", "on -1" },
    };
    for (const auto& step : steps)
    {
        // Leaves only the changes of the current step; without this the expected text would have
        // to hold all the earlier ones as well.
        changes.clear();
        EXPECT_TRUE ((bool) send ("stack_chordfit", step.members).getProperty ("ok", false)) << step.members;
        EXPECT_EQ (changes.joinIntoString (";"), step.changes) << step.members;
    }
}
} // namespace
