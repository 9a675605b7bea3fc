// The Doruvu's plug-in state: the block a fresh processor writes, what a restore
// brings back from crafted blocks of every format version, what it carries forward
// untouched, and the follow-up that checks the cells and republishes the rows.
#include "core/stack/MidiStackModel.h"
#include "master/processor/MasterProcessor.h"
#include "master/state/PluginStateBlock.h"
#include "master/state/PluginStateIds.h"
#include "registry/SessionRegistry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>

namespace
{
using namespace quillo::master::PluginStateIds;
using namespace std::chrono_literals;

// Builds a state block by hand in the layout the processor saves: four magic bytes, then the tree
// in JUCE's binary form. It lets a test feed setStateInformation trees that a save would not
// produce.
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) stateMagic);
    tree.writeToStream (out);
    // The stream grows the block ahead of what it has written, and flushing trims it to the real
    // length. The return value is made before the stream is destroyed, so without this the caller
    // could get spare bytes at the end.
    out.flush();
    return block;
}

// Skips the magic without checking it. The block must hold at least four bytes, because the size
// is unsigned and a smaller one would wrap round in the subtraction.
juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (static_cast<const char*> (block.getData()) + 4, block.getSize() - 4);
}

juce::MemoryBlock saved (QuilloMasterProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Only hands the block over. The follow-up that checks cells and republishes rows is still waiting
// for the message loop afterwards, which the tests on overlapping restores and on early
// destruction depend on.
void restore (QuilloMasterProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Restores, then runs the message loop until the follow-up is done, so that file checks and
// publishes can be read. A failed ASSERT leaves only this helper: the test is marked as failed but
// carries on with its next line.
void restoreAndSettle (QuilloMasterProcessor& processor, const juce::MemoryBlock& block)
{
    restore (processor, block);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! processor.isRestorePublishPending(); }, quillo::test::failureDeadline));
}

// The file lands in the user's home directory under a name made from the argument. Each test
// passes a different name, so one that deletes its file does not disturb another.
juce::File midiFile (const juce::String& name)
{
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (1, { { 60, 0, 400, 100 }, { 64, 960, 400, 100 } }).writeTo (
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("state-" + name + ".mid"));
}

// Builds the smallest cell a block can hold: row, column and path. It sets no state property, so a
// test that expects Filled relies on the reader working that out from the path. A negative column
// leaves the property out.
juce::ValueTree cellTree (int row, int column, const juce::String& path)
{
    juce::ValueTree c (kCellTag);
    c.setProperty (kCellRowProp, row, nullptr);
    if (column >= 0)
        c.setProperty (kCellColProp, column, nullptr);
    c.setProperty (kCellPathProp, path, nullptr);
    return c;
}

// A negative version leaves the format version out altogether, which the reader takes as version
// 0. Everything else is missing too, so a restore from a bare root shows the defaults.
juce::ValueTree rootOf (int version)
{
    juce::ValueTree root (kRootTag);
    if (version >= 0)
        root.setProperty (QuilloState::formatVersionProp, version, nullptr);
    return root;
}

MidiStack::Cell cellAt (QuilloMasterProcessor& processor, int row, int column)
{
    return processor.getStackCell (row, column);
}

TEST (PluginStateTest, AFreshProcessorWritesTheMagicAndTheWholeLayout)
{
    QuilloMasterProcessor processor;
    const auto block = saved (processor);
    // Checked first because treeOf subtracts the four magic bytes from the size.
    ASSERT_GT (block.getSize(), 4u);
    // The magic is written as a little-endian int, so this pins the order of its bytes in the
    // block and not just its value.
    EXPECT_EQ (juce::MemoryBlock (block.getData(), 4), juce::MemoryBlock ("\x73\x4D\x6C\x51", 4));

    const auto tree = treeOf (block);
    ASSERT_TRUE (tree.hasType (kRootTag));
    // Count and positions are pinned because a ValueTree keeps its properties in the order they
    // were set: the version sits at index 1 and the format version last, at 43 of 44.
    EXPECT_EQ (tree.getNumProperties(), 44);
    EXPECT_EQ (tree.getPropertyName (1), kVersionProp);
    EXPECT_EQ ((int) tree[kVersionProp], 12);
    EXPECT_EQ (tree.getPropertyName (43), QuilloState::formatVersionProp);
    EXPECT_EQ ((int) tree[QuilloState::formatVersionProp], 12);
    // A fresh processor has every lane at full strength, and the property is written only when
    // some lane differs.
    EXPECT_FALSE (tree.hasProperty (kGrooveLaneStrengthProp));
    EXPECT_EQ (tree[kSessionIdProp].toString(), processor.getSessionId());
    // The three containers are written even when they hold nothing, and in this order. Routing and
    // cells are empty here, while the rows always have their four entries.
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_TRUE (tree.getChild (0).hasType (kRoutingTag));
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 0);
    EXPECT_TRUE (tree.getChild (1).hasType (kRowsTag));
    ASSERT_EQ (tree.getChild (1).getNumChildren(), 4);
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_TRUE (tree.getChild (1).getChild (row).hasType (kRowTag));
        EXPECT_EQ ((int) tree.getChild (1).getChild (row)[kRowIdProp], row);
        EXPECT_EQ (tree.getChild (1).getChild (row).getNumProperties(), 11);
    }
    EXPECT_TRUE (tree.getChild (2).hasType (kCellsTag));
    EXPECT_EQ (tree.getChild (2).getNumChildren(), 0);
}

TEST (PluginStateTest, TheDestinationBlockIsReplacedNotAppendedTo)
{
    QuilloMasterProcessor processor;
    const auto expected = saved (processor);
    // Starts out with 10000 zero bytes, so an append would leave zeros in front of the magic. The
    // comparison covers size as well as content, so leftover bytes at the end would fail too.
    juce::MemoryBlock block (10000, true);
    processor.getStateInformation (block);
    EXPECT_EQ (block, expected);
}

TEST (PluginStateTest, LaneStrengthsAreWrittenAsTextAndDroppedAgainAtFullStrength)
{
    QuilloMasterProcessor processor;
    auto groove = processor.getGrooveConfig();
    groove.laneStrength[36] = 80;
    groove.laneStrength[42] = 0;
    processor.setGrooveConfig (groove);
    // Only lanes that differ from 100 are listed, as lane:strength in lane order. Strength 0 is a
    // real value and must be written, since a lane left out reads back as 100.
    EXPECT_EQ (treeOf (saved (processor))[kGrooveLaneStrengthProp].toString(), "36:80,42:0");

    // Carried forward from a restore, the property still goes once every lane is full.
    restoreAndSettle (processor, saved (processor));
    EXPECT_EQ (processor.getGrooveConfig().laneStrength[36], 80);
    // The restored tree still holds the text "36:80,42:0". A save that merely skipped writing the
    // property would let that old text through, so it has to be removed outright.
    groove.laneStrength.fill (100);
    processor.setGrooveConfig (groove);
    EXPECT_FALSE (treeOf (saved (processor)).hasProperty (kGrooveLaneStrengthProp));
}

TEST (PluginStateTest, LaneTextKeepsOnlyWellFormedPieces)
{
    // Piece by piece: "x:5" has no lane number, "12:" no strength, ":3" no lane, and lane 200 is
    // past 127, so all are dropped, as is the empty piece. " 40 : 70 " is read despite its spaces,
    // and the later "40:90" replaces it. "7:250" is clamped to 100, which is why lane 40 alone
    // differs in the loop.
    const auto lanes = quillo::master::parseGrooveLaneText ("x:5,12:, 40 : 70 ,200:50,,:3,40:90,7:250");
    for (int lane = 0; lane < 128; ++lane)
        EXPECT_EQ (lanes[(size_t) lane], lane == 40 ? 90 : 100) << lane;
    EXPECT_EQ (quillo::master::parseGrooveLaneText ("7:250")[7], 100); // clamped to the full strength
    EXPECT_EQ (quillo::master::parseGrooveLaneText ("7:0")[7], 0);
}

TEST (PluginStateTest, UnknownRootPropertiesAndChildrenSurviveInPlace)
{
    QuilloMasterProcessor processor;
    auto tree = treeOf (saved (processor));
    // An unknown property in the middle of the known ones, a child before the rebuilt ones.
    juce::ValueTree extended (kRootTag);
    // The properties are copied one at a time because setProperty puts a new name at the end:
    // adding the unknown one right after index 5 is what places it at index 6.
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        extended.setProperty (tree.getPropertyName (i), tree[tree.getPropertyName (i)], nullptr);
        if (i == 5)
            extended.setProperty ("futureSetting", "kept", nullptr);
    }
    extended.appendChild (juce::ValueTree ("FutureChild").setProperty ("x", 7, nullptr), nullptr);
    for (const auto& child : tree)
        extended.appendChild (child.createCopy(), nullptr);
    // Rows are rebuilt from the model at each save, so an unknown property inside one is lost,
    // unlike one on the root. The check on futureRowSetting below pins that limit.
    extended.getChildWithName (kRowsTag).getChild (1).setProperty ("futureRowSetting", 1, nullptr);

    restoreAndSettle (processor, blockOf (extended));
    const auto again = treeOf (saved (processor));
    EXPECT_EQ (again.getPropertyName (6), juce::Identifier ("futureSetting"));
    EXPECT_EQ (again["futureSetting"].toString(), "kept");
    // The 44 known properties and the one unknown: a known property written twice under another
    // name or dropped would change the sum.
    EXPECT_EQ (again.getNumProperties(), 45);
    ASSERT_EQ (again.getNumChildren(), 4);
    EXPECT_TRUE (again.getChild (0).hasType ("FutureChild"));
    EXPECT_EQ ((int) again.getChild (0)["x"], 7);
    EXPECT_TRUE (again.getChild (1).hasType (kRoutingTag));
    EXPECT_TRUE (again.getChild (2).hasType (kRowsTag));
    EXPECT_TRUE (again.getChild (3).hasType (kCellsTag));
    EXPECT_FALSE (again.getChild (2).getChild (1).hasProperty ("futureRowSetting"));

    // A tree of another type is applied, but the next save starts afresh.
    auto other = extended.createCopy();
    juce::ValueTree renamed ("SomethingElse");
    // Copies the content but leaves the type as SomethingElse, so the type is the one thing that
    // differs from the block restored above.
    renamed.copyPropertiesAndChildrenFrom (other, nullptr);
    restoreAndSettle (processor, blockOf (renamed));
    const auto fresh = treeOf (saved (processor));
    EXPECT_TRUE (fresh.hasType (kRootTag));
    EXPECT_FALSE (fresh.hasProperty ("futureSetting"));
    EXPECT_EQ (fresh.getNumChildren(), 3);
}

TEST (PluginStateTest, CellsRoutesAndRowsRoundTrip)
{
    const auto file = midiFile ("roundtrip");
    QuilloMasterProcessor source;
    {
        auto t = rootOf (12);
        juce::ValueTree routing (kRoutingTag);
        // Given in the order b, a, and expected back from the save as a, b: routes are written
        // sorted by uuid. Row 9 lies outside the four grid rows but is still a valid route target.
        for (const auto& [uuid, row] : { std::pair { "b-receiver", 2 }, std::pair { "a-receiver", 9 } })
            routing.appendChild (juce::ValueTree (kRouteTag).setProperty (kRouteUuidProp, uuid, nullptr).setProperty (kRouteRowProp, row, nullptr),
                                 nullptr);
        t.appendChild (routing, nullptr);
        // The routes are brought in through a restore because no Receiver with these ids has
        // claimed a slot in this test.
        restoreAndSettle (source, blockOf (t));
    }
    {
        auto& model = source.getStackModel();
        MidiStack::Cell cell;
        cell.state = MidiStack::Cell::Filled;
        cell.filePath = file.getFullPathName();
        cell.key = "D minor";
        cell.octaveOffset = 2;
        cell.dbId = 77;
        model.setCell (1, 2, cell);
        model.setActiveVariation (1, 2);
        model.setSetName ("Project set");
        model.setRowLabel (3, "Lead");
        // The same cell is reused as a suggestion in another row, so the only thing that can keep
        // it out of the save is its state.
        cell.state = MidiStack::Cell::Suggestion;
        model.setCell (2, 0, cell);
        source.headroomCell (7) = cell;
        // The copy was taken after the state had been switched to Suggestion, so it must be set
        // back to Filled or the headroom cell would not be saved either.
        source.headroomCell (7).state = MidiStack::Cell::Filled;
    }

    const auto tree = treeOf (saved (source));
    const auto routing = tree.getChildWithName (kRoutingTag);
    ASSERT_EQ (routing.getNumChildren(), 2);
    EXPECT_EQ (routing.getChild (0)[kRouteUuidProp].toString(), "a-receiver");
    const auto cells = tree.getChildWithName (kCellsTag);
    ASSERT_EQ (cells.getNumChildren(), 2); // the suggestion is not saved
    // A headroom cell shares the cells container with the grid. It is told apart by its row
    // number, 7 being past the grid's 0 to 3, and its column is always written as 0.
    EXPECT_EQ ((int) cells.getChild (1)[kCellRowProp], 7);
    EXPECT_EQ ((int) cells.getChild (1)[kCellColProp], 0);
    EXPECT_EQ (cells.getChild (0).getNumProperties(), 21);

    QuilloMasterProcessor target;
    // Must exist before the restore, since the line checked at the end is logged while the
    // follow-up runs.
    const quillo::test::ScopedLogCapture log;
    restoreAndSettle (target, saved (source));
    EXPECT_EQ (target.getSessionId(), source.getSessionId());
    const auto cell = cellAt (target, 1, 2);
    EXPECT_EQ (cell.state, MidiStack::Cell::Filled);
    EXPECT_EQ (cell.key, "D minor");
    EXPECT_EQ (cell.octaveOffset, 2);
    EXPECT_EQ (cell.dbId, 77);
    EXPECT_FALSE (cell.fileMissing);
    EXPECT_GT (cell.snappedTicks, 0.0); // timing read from the file again
    EXPECT_EQ (cellAt (target, 2, 0).state, MidiStack::Cell::Empty);
    EXPECT_EQ (target.headroomCell (7).filePath, file.getFullPathName());
    // Row 9 comes back as it was: route rows are limited to 15, not to the size of the grid.
    EXPECT_EQ (target.getRoutingSnapshot().at ("a-receiver"), 9);
    EXPECT_EQ (target.getStackModel().getSetName(), "Project set");
    EXPECT_EQ (target.getStackModel().getRowLabel (3), "Lead");
    EXPECT_EQ (target.getStackModel().getActiveVariation (1), 2);
    EXPECT_TRUE (target.getGridLaunchScope().empty());
    // The notes come from the cell in column 2, so the active variation has to be restored before
    // the row is published.
    EXPECT_GT (target.getRowPublisher().lastPublished (1).noteCount, 0);
    // All 16 rows must have been published at least once, the empty ones included, since 0 is the
    // id of a row that never was. The log line below counts just the four grid rows, of which row
    // 1 alone has an active filled cell.
    for (int row = 0; row < 16; ++row)
        EXPECT_NE (target.getRowPublisher().lastPublished (row).snapshotId, 0u) << row;
    EXPECT_TRUE (log.anyContains ("[StateRestore] republished 4 model rows (nonEmpty=1) after forcing scope=Stopped; "
                                  "unifiedOutput=0 standalone=0"));
}

TEST (PluginStateTest, ToolSettingsComeBackAndATemplateThatIsNoObjectReadsEmpty)
{
    QuilloMasterProcessor source;
    auto keyShift = source.getKeyShiftConfig();
    keyShift.enabled = true;
    keyShift.algorithm = "transpose";
    keyShift.targetRoot = 7;
    keyShift.targetRootChosen = true;
    keyShift.scaleType = "minor";
    keyShift.foreignNotesMode = "filter";
    keyShift.transposeScaleMode = "constrain";
    source.setKeyShiftConfig (keyShift);
    // The identity is set before the settings on purpose: the setGrooveConfig call further down
    // then departs from the preset and marks it dirty, and that flag has to survive the round trip
    // as well.
    source.setGroovePresetIdentity ("Swing 55", "/presets/swing-55.json");
    auto groove = source.getGrooveConfig();
    groove.enabled = true;
    groove.swing = 55;
    groove.base = 3;
    groove.timing = 120;
    groove.velocity = 40;
    groove.random = 10;
    groove.quantize = 70;
    // Larger than a 32-bit integer can hold (at most 4294967295 unsigned), so a seed passed
    // through an int on the way would come back changed.
    groove.seed = 123456789012LL;
    groove.grooveTemplate.base = GrooveBase::EighthTriplet;
    groove.grooveTemplate.lengthSteps = 2;
    groove.grooveTemplate.steps = { { 10.5, 1.25f }, { -5.0, 0.75f } };
    source.setGrooveConfig (groove); // the settings now differ from the preset's
    auto fit = source.getChordFitConfig();
    fit.enabled = true;
    fit.mappingMode = "root";
    fit.referenceFile = "/reference.mid";
    source.setChordFitConfig (fit);
    auto drums = source.getDrumMapConfig();
    drums.enabled = true;
    drums.activeFile = "/mapping.json";
    drums.octaveEquivalence = false;
    source.setDrumMapConfig (drums);

    QuilloMasterProcessor target;
    restoreAndSettle (target, saved (source));
    const auto k = target.getKeyShiftConfig();
    EXPECT_TRUE (k.enabled);
    EXPECT_EQ (k.algorithm, "transpose");
    EXPECT_EQ (k.targetRoot, 7);
    EXPECT_TRUE (k.targetRootChosen);
    EXPECT_EQ (k.scaleType, "minor");
    EXPECT_EQ (k.foreignNotesMode, "filter");
    EXPECT_EQ (k.transposeScaleMode, "constrain");
    const auto g = target.getGrooveConfig();
    EXPECT_TRUE (g.enabled);
    EXPECT_EQ (std::tuple (g.swing, g.base, g.timing, g.velocity, g.random, g.quantize), std::tuple (55, 3, 120, 40, 10, 70));
    EXPECT_EQ (g.seed, 123456789012LL);
    EXPECT_EQ (g.grooveTemplate.base, GrooveBase::EighthTriplet);
    EXPECT_EQ (g.grooveTemplate.lengthSteps, 2);
    ASSERT_EQ (g.grooveTemplate.steps.size(), 2u);
    EXPECT_DOUBLE_EQ (g.grooveTemplate.steps[0].offset, 10.5);
    // The first step is checked by its offset and the second by its strength, which together show
    // that both fields and the order of the steps are kept.
    EXPECT_FLOAT_EQ (g.grooveTemplate.steps[1].vel, 0.75f);
    const auto preset = target.getToolConfigurations().getGroovePreset();
    EXPECT_EQ (preset.name, "Swing 55");
    EXPECT_EQ (preset.path, "/presets/swing-55.json");
    EXPECT_TRUE (preset.dirty);
    const auto c = target.getChordFitConfig();
    EXPECT_TRUE (c.enabled);
    EXPECT_EQ (c.mappingMode, "root");
    EXPECT_EQ (c.referenceFile, "/reference.mid");
    const auto d = target.getDrumMapConfig();
    EXPECT_TRUE (d.enabled);
    EXPECT_EQ (d.activeFile, "/mapping.json");
    EXPECT_FALSE (d.octaveEquivalence);

    // The first text is not JSON at all. The other two are valid JSON, an array and a string, so a
    // parser that merely succeeds is not enough: the result has to be an object.
    for (const char* text : { "{ not json", "[1, 2]", "\"text\"" })
    {
        SCOPED_TRACE (text);
        auto tree = treeOf (saved (source));
        tree.setProperty (kGrooveTemplateProp, text, nullptr);
        QuilloMasterProcessor damaged;
        restoreAndSettle (damaged, blockOf (tree));
        const auto read = damaged.getGrooveConfig();
        EXPECT_EQ (read.grooveTemplate.base, GrooveBase::Sixteenth);
        EXPECT_EQ (read.grooveTemplate.lengthSteps, 0);
        EXPECT_TRUE (read.grooveTemplate.steps.empty());
        // Swing and seed are separate properties next to the template, so a damaged template must
        // not cost them their values.
        EXPECT_EQ (read.swing, 55);
        EXPECT_EQ (read.seed, 123456789012LL);
    }
}

TEST (PluginStateTest, BlocksItCannotReadChangeNothing)
{
    QuilloMasterProcessor processor;
    const auto before = saved (processor);
    // Readable as it stands and holding a different set name, so if one of the damaged versions
    // below were accepted, the comparison of the saved blocks would show it.
    const auto good = blockOf (rootOf (12).setProperty (kSetNameProp, "Changed", nullptr));
    juce::MemoryBlock wrongMagic (good);
    static_cast<uint8_t*> (wrongMagic.getData())[0] = 0x00;
    // The right magic followed by a single zero byte, which is an empty type name. JUCE reads that
    // as an invalid tree, so passing the magic check does not yet make a block usable.
    juce::MemoryBlock zeroType (good.getData(), 4);
    zeroType.append ("\0", 1);

    // The size claims 100 bytes that are not there, so the pointer has to be checked and not just
    // the length. The next call has a good pointer but is one byte short of the magic.
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (good.getData(), 3);
    restore (processor, wrongMagic);
    restore (processor, zeroType);
    EXPECT_FALSE (processor.isStateRestored());
    EXPECT_FALSE (processor.isRestorePublishPending());
    // The two flags alone would not show a value changed along the way; comparing complete saves
    // does.
    EXPECT_EQ (saved (processor), before);
}

TEST (PluginStateTest, DamagedBlocksAreIgnoredAtOnce)
{
    using namespace std::string_view_literals;
    // A block whose root is a valid state with one route, damaged where each case says.
    const auto routed = []
    {
        auto t = rootOf (12);
        // Stands in the tree so that its name can be swapped for broken bytes in one of the cases.
        // It comes before the routes, so a reader that loses its place there would misread them.
        t.appendChild (juce::ValueTree ("Zq"), nullptr);
        juce::ValueTree routing (kRoutingTag);
        routing.appendChild (juce::ValueTree (kRouteTag).setProperty (kRouteUuidProp, "r1", nullptr).setProperty (kRouteNameProp, "Keys", nullptr),
                             nullptr);
        t.appendChild (routing, nullptr);
        return blockOf (t);
    };
    // The length is taken from the string_view because the data contains zero bytes, at which a
    // plain C string would end.
    const auto bytes = [] (std::string_view raw) { return juce::MemoryBlock (raw.data(), raw.size()); };
    // The first two cases announce 2147483647 entries that the block does not contain. The other
    // three swap a text for one of the same length, such as \"Keys\" for four bytes that are not
    // UTF-8, so sizes and counts still fit and the text alone is at fault.
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        // Read by the framework, this holds the thread for minutes, once per announced property.
        { "12 bytes announcing 2^31-1 properties", bytes ("\x73\x4D\x6C\x51" "Q\0" "\x04\xFF\xFF\xFF\x7F" "\0"sv) },
        { "2^31-1 children", bytes ("\x73\x4D\x6C\x51" "Q\0" "\0" "\x04\xFF\xFF\xFF\x7F"sv) },
        // Kept as an unknown child, this name would be saved short and shift everything after it.
        { "a child named E0 60 before the routes", quillo::test::withBytesReplaced (routed(), "Zq\0"sv, "\xE0\x60\0"sv) },
        { "a route name that is not UTF-8", quillo::test::withBytesReplaced (routed(), "Keys"sv, "Ke\xF0y"sv) },
        { "a property name that is not UTF-8", quillo::test::withBytesReplaced (routed(), "formatVersion"sv, "formatVersio\xC3"sv) },
    };
    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        QuilloMasterProcessor processor;
        const auto before = saved (processor);
        // No message pumping here: a refused block must leave nothing pending, which is checked
        // straight after the call.
        restore (processor, block);
        EXPECT_FALSE (processor.isStateRestored());
        EXPECT_FALSE (processor.isRestorePublishPending());
        EXPECT_EQ (saved (processor), before);
    }

    // Undamaged, the same block restores its route.
    QuilloMasterProcessor processor;
    // Shows that the cases above were refused because of their damage and not because of something
    // in the block they share.
    restoreAndSettle (processor, routed());
    EXPECT_EQ (processor.getRoutingSnapshot().count ("r1"), 1u);
}

TEST (PluginStateTest, NumbersThatAreNotFiniteTakeTheirDefaults)
{
    const auto file = midiFile ("finite");
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // The same values arrive both as doubles and as text, since a property may hold either. The
    // last text is an ordinary looking number whose exponent is one more than the largest int,
    // 2147483647; its value is past what a double can hold.
    for (const auto& bpm : { juce::var (nan), juce::var (inf), juce::var ("nan"), juce::var ("-inf"), juce::var ("1e2147483648") })
    {
        SCOPED_TRACE (bpm.toString());
        auto t = rootOf (12);
        t.setProperty (kCustomInternalGmBpmProp, bpm, nullptr)
            .setProperty (kMasterTempoProp, bpm, nullptr)
            .setProperty (kGrooveSwingProp, bpm, nullptr)
            .setProperty (kGrooveEnabledProp, true, nullptr);
        juce::ValueTree cells (kCellsTag);
        // Loop start, loop length and octave get the same value, so the check has to work inside
        // cells as well as on the root, and for whole numbers as well as fractions.
        cells.appendChild (cellTree (0, 0, file.getFullPathName()).setProperty (kCellLoopStartBeatsProp, bpm, nullptr)
                                                                   .setProperty (kCellLoopLenBeatsProp, bpm, nullptr)
                                                                   .setProperty (kCellOctaveProp, bpm, nullptr),
                           nullptr);
        t.appendChild (cells, nullptr);

        QuilloMasterProcessor processor;
        restoreAndSettle (processor, blockOf (t));
        EXPECT_EQ (processor.getCustomAuditionBpm(), 0.0);
        EXPECT_EQ (processor.getGrooveConfig().swing, 0);
        // The default tempo is 120, not 0, so a reader that turned each bad number into zero would
        // fail here.
        EXPECT_EQ (processor.getStackModel().getMasterTempo(), 120.0);
        const auto cell = cellAt (processor, 0, 0);
        EXPECT_EQ (cell.loopStartBeats, 0.0);
        EXPECT_EQ (cell.loopLenBeats, 0.0);
        EXPECT_EQ (cell.octaveOffset, 0);

        // Saved again as the defaults, not as what came in.
        const auto again = treeOf (saved (processor));
        // The restored tree is the base of the next save, so the bad numbers would live on in the
        // project if the defaults were not written over them.
        EXPECT_EQ ((double) again[kCustomInternalGmBpmProp], 0.0);
        EXPECT_EQ ((double) again[kMasterTempoProp], 120.0);
    }
}

// Number texts whose exponent no int holds, though the number itself is plain (0,
// or too small for a double): each field gets the number the text holds, as a
// well-formed text does. Read with a wrapped exponent, "1e-4294967295" was 10.
TEST (PluginStateTest, NumberTextsWithHugeExponentsReadAsTheirNumber)
{
    // An exponent of -4294967296 wraps to 0 in 32 bits, which would turn the text into 1. The
    // minus in "-0e2147483648" does no harm to the comparison, as -0.0 equals 0.0. "1.25e2" is an
    // everyday number and shows that exponents are still applied.
    for (const auto& [text, number] : { std::pair { "0e2147483648", 0.0 }, std::pair { "1e-2147483648", 0.0 },
                                        std::pair { "-0e2147483648", 0.0 }, std::pair { "1e-4294967296", 0.0 },
                                        std::pair { "1e-4294967295", 0.0 }, std::pair { "1.25e2", 125.0 } })
    {
        SCOPED_TRACE (text);
        auto t = rootOf (12);
        t.setProperty (kCustomInternalGmBpmProp, text, nullptr).setProperty (kMasterTempoProp, text, nullptr);
        juce::ValueTree cells (kCellsTag);
        cells.appendChild (cellTree (1, 2, "/a.mid").setProperty (kCellLoopStartBeatsProp, text, nullptr)
                                                    .setProperty (kCellLoopLenBeatsProp, text, nullptr)
                                                    .setProperty (kCellRawTicksProp, text, nullptr)
                                                    .setProperty (kCellSnappedTicksProp, text, nullptr),
                           nullptr);
        t.appendChild (cells, nullptr);

        const auto block = blockOf (t);
        // The reader is called directly, without a processor, so the fields are compared exactly
        // as parsed. The path needs no file behind it, because no follow-up looks for it.
        const auto parsed = quillo::master::readPluginState (block.getData(), (int) block.getSize());
        ASSERT_TRUE (parsed.has_value());
        EXPECT_EQ (parsed->values.customInternalGmBpm, number);
        EXPECT_EQ (parsed->values.model.getMasterTempo(), number);
        const auto& cell = parsed->values.model.getCell (1, 2);
        EXPECT_EQ (cell.loopStartBeats, number);
        EXPECT_EQ (cell.loopLenBeats, number);
        EXPECT_EQ (cell.rawTicks, number);
        EXPECT_EQ (cell.snappedTicks, number);
    }
}

// Whole-number fields holding numbers no int (or 64-bit int) can hold, as the
// tree's doubles or the JSON reader's 64-bit integers bring them: each reads as
// missing and takes its default, where converting it was undefined.
TEST (PluginStateTest, NumbersPastTheIntegerRangeTakeTheirDefaults)
{
    // 3.0e9 is past the int limit of 2147483647 but fits 64 bits, and it comes once as a double
    // and once as a 64-bit integer. 1e19 and -9.3e18 lie just outside the 64-bit range of about
    // 9.22e18 either way, and 1e300 far outside.
    for (const auto& huge : { juce::var (1e300), juce::var (-1e300), juce::var (3.0e9), juce::var ((juce::int64) 3000000000),
                              juce::var (1e19), juce::var (-9.3e18) })
    {
        SCOPED_TRACE (huge.toString());
        // Decides what the two 64-bit fields should hold. Both 3000000000 forms pass and must be
        // kept exactly; the other four must give the defaults. It also guards the casts below,
        // which are made only when the value fits.
        const bool fitsInt64 = huge.isInt64() || std::abs ((double) huge) < 9.2e18;
        auto t = rootOf (12);
        t.setProperty (kGrooveSwingProp, huge, nullptr).setProperty (kGrooveSeedProp, huge, nullptr).setProperty (kFollowModeProp, huge, nullptr);
        juce::ValueTree cells (kCellsTag);
        cells.appendChild (cellTree (1, 2, "/a.mid").setProperty (kCellOctaveProp, huge, nullptr).setProperty (kCellDbIdProp, huge, nullptr)
                                                    .setProperty (kCellTempoProp, huge, nullptr).setProperty (kCellBarsProp, huge, nullptr),
                           nullptr);
        // The row is overwritten after cellTree set it to 0. Checking cell (0, 0) makes sure that
        // the huge row was neither turned into 0 nor left the cell at its earlier place.
        cells.appendChild (cellTree (0, 0, "/b.mid").setProperty (kCellRowProp, huge, nullptr), nullptr);
        t.appendChild (cells, nullptr);

        const auto block = blockOf (t);
        const auto parsed = quillo::master::readPluginState (block.getData(), (int) block.getSize());
        ASSERT_TRUE (parsed.has_value());
        EXPECT_EQ (parsed->formatVersion, 12);
        EXPECT_EQ (parsed->values.tools.groove.swing, 0);
        EXPECT_EQ (parsed->values.tools.groove.seed, fitsInt64 ? (juce::int64) huge : 0);
        const auto& cell = parsed->values.model.getCell (1, 2);
        EXPECT_EQ (cell.filePath, "/a.mid");
        EXPECT_EQ (cell.octaveOffset, 0);
        // A database id falls back to -1 rather than 0, so this also tells a default apart from a
        // number that was merely zeroed.
        EXPECT_EQ (cell.dbId, fitsInt64 ? (juce::int64) huge : -1);
        EXPECT_EQ (cell.tempo, 0);
        EXPECT_EQ (cell.bars, 0);
        EXPECT_TRUE (parsed->values.model.getCell (0, 0).filePath.isEmpty()) << "a cell of no row is skipped";

        // A format version no int holds reads as missing: version 0, whose cells go to column 0.
        const auto unversioned = blockOf (rootOf (12).setProperty (QuilloState::formatVersionProp, huge, nullptr));
        const auto old = quillo::master::readPluginState (unversioned.getData(), (int) unversioned.getSize());
        ASSERT_TRUE (old.has_value());
        EXPECT_EQ (old->formatVersion, 0);
    }
}

TEST (PluginStateTest, OlderVersionsReadOnlyWhatTheyHad)
{
    const auto file = midiFile ("versions");
    // One row of the table. The tree is built by a function, so each block is made when its case
    // runs, and the check sees the processor once the follow-up has finished.
    struct Case
    {
        const char* name;
        std::function<juce::ValueTree()> tree;
        std::function<void (QuilloMasterProcessor&)> check;
    };
    const Case cases[] = {
        { "version 0: cells with a path go to column 0, output direct",
          [&] {
              auto t = rootOf (-1);
              t.setProperty (kSetNameProp, "ignored", nullptr).setProperty (kStackChordFitEnabledProp, true, nullptr);
              juce::ValueTree cells (kCellsTag);
              // Stored for column 3 but expected in column 0: without a version the column is not
              // taken into account.
              cells.appendChild (cellTree (1, 3, file.getFullPathName()), nullptr);
              // Has a row and a column but no path, and in version 0 the path alone decides
              // whether there is a cell.
              cells.appendChild (cellTree (2, 0, ""), nullptr);
              cells.appendChild (cellTree (9, 0, file.getFullPathName()), nullptr); // headroom needs version 2
              t.appendChild (cells, nullptr);
              return t;
          },
          [&] (QuilloMasterProcessor& p) {
              EXPECT_EQ (cellAt (p, 1, 0).filePath, file.getFullPathName());
              EXPECT_EQ (cellAt (p, 1, 3).state, MidiStack::Cell::Empty);
              EXPECT_EQ (cellAt (p, 2, 0).state, MidiStack::Cell::Empty);
              EXPECT_TRUE (p.headroomCell (9).filePath.isEmpty());
              EXPECT_EQ (p.getUnifiedOutputMode(), QuilloMasterProcessor::UnifiedOutputMode::direct);
              EXPECT_EQ (p.getStackModel().getSetName(), "Untitled Set");
          } },
        { "version 6: periods, anchor, follow mode and labels checked",
          [] {
              auto t = rootOf (6);
              // A period of 3 is expected back as 4, and anchor row 0 as -1, meaning none.
              t.setProperty (kFollowPeriodBarsProp, 3, nullptr).setProperty (kKeyFitAnchorRowProp, 0, nullptr);
              t.setProperty (kFollowModeProp, 2, nullptr);
              juce::ValueTree rows (kRowsTag);
              // One row carries several limits at once: the label of 20 letters is cut to 16,
              // ending at P, channel 0 is raised to 1, and a row that is both muted and soloed
              // comes back as soloed only.
              rows.appendChild (juce::ValueTree (kRowTag)
                                    .setProperty (kRowIdProp, 2, nullptr)
                                    .setProperty (kRowLabelProp, "ABCDEFGHIJKLMNOPQRST", nullptr)
                                    .setProperty (kRowChannelProp, 0, nullptr)
                                    .setProperty (kRowMutedProp, true, nullptr)
                                    .setProperty (kRowSoloedProp, true, nullptr),
                                nullptr);
              // The other end of the channel range: 17 is lowered to 16.
              rows.appendChild (juce::ValueTree (kRowTag).setProperty (kRowIdProp, 3, nullptr).setProperty (kRowChannelProp, 17, nullptr),
                                nullptr);
              t.appendChild (rows, nullptr);
              return t;
          },
          [] (QuilloMasterProcessor& p) {
              const auto& model = p.getStackModel();
              EXPECT_EQ (model.followPeriodBars, 4);
              EXPECT_EQ (model.getKeyFitAnchorRow(), -1);
              EXPECT_EQ (model.followMode, StackFollow::Mode::RoundRobin);
              EXPECT_EQ (model.getRowLabel (2), "ABCDEFGHIJKLMNOP");
              EXPECT_EQ (model.getChannelForRow (2), 1);
              EXPECT_EQ (model.getChannelForRow (3), 16);
              EXPECT_TRUE (model.isRowSoloed (2));
              EXPECT_FALSE (model.isRowMuted (2));
          } },
        { "version 8: legacy output code 1 is the Receiver",
          [] { return rootOf (8).setProperty (kAuditionOutputProp, 1, nullptr); },
          [] (QuilloMasterProcessor& p) { EXPECT_EQ (p.getUnifiedOutputMode(), QuilloMasterProcessor::UnifiedOutputMode::receiver); } },
        { "version 8: legacy output code 0 is direct",
          [] { return rootOf (8).setProperty (kAuditionOutputProp, 0, nullptr); },
          [] (QuilloMasterProcessor& p) { EXPECT_EQ (p.getUnifiedOutputMode(), QuilloMasterProcessor::UnifiedOutputMode::direct); } },
        { "version 8: legacy output code 2 is the synthesiser",
          [] { return rootOf (8).setProperty (kAuditionOutputProp, 2, nullptr); },
          [] (QuilloMasterProcessor& p) {
              EXPECT_EQ (p.getUnifiedOutputMode(), QuilloMasterProcessor::UnifiedOutputMode::systemSynth);
          } },
        { "routes: row 20 clamps to 15, an empty uuid is dropped, a grid row leaves the synthesiser",
          [] {
              auto t = rootOf (12);
              juce::ValueTree routing (kRoutingTag);
              routing.appendChild (juce::ValueTree (kRouteTag).setProperty (kRouteUuidProp, "r1", nullptr).setProperty (kRouteRowProp, 20, nullptr),
                                   nullptr);
              routing.appendChild (juce::ValueTree (kRouteTag).setProperty (kRouteUuidProp, "  ", nullptr).setProperty (kRouteRowProp, 1, nullptr),
                                   nullptr);
              routing.appendChild (juce::ValueTree (kRouteTag).setProperty (kRouteUuidProp, "r2", nullptr).setProperty (kRouteRowProp, 2, nullptr),
                                   nullptr);
              t.appendChild (routing, nullptr);
              juce::ValueTree rows (kRowsTag);
              // Row 2 is claimed twice, by the route of r2 and by its own synthesiser flag. The
              // two exclude each other, and the Receiver route wins.
              rows.appendChild (juce::ValueTree (kRowTag).setProperty (kRowIdProp, 2, nullptr).setProperty (kRowGmTargetProp, true, nullptr),
                                nullptr);
              t.appendChild (rows, nullptr);
              return t;
          },
          [] (QuilloMasterProcessor& p) {
              const auto routes = p.getRoutingSnapshot();
              // Of the three routes two remain. The one with the blank uuid is gone rather than
              // kept under an empty key.
              EXPECT_EQ (routes.size(), 2u);
              EXPECT_EQ (routes.at ("r1"), 15);
              EXPECT_FALSE (p.getReceiverRoutes().rowTarget (2).rowGmTarget);
          } },
        { "key shift values out of range",
          [] {
              return rootOf (12)
                  .setProperty (kKeyShiftForeignProp, "odd", nullptr)
                  .setProperty (kKeyShiftTransposeScaleProp, "odd", nullptr)
                  .setProperty (kKeyShiftTargetRootProp, 14, nullptr);
          },
          [] (QuilloMasterProcessor& p) {
              const auto config = p.getKeyShiftConfig();
              EXPECT_EQ (config.foreignNotesMode, "constrain");
              EXPECT_EQ (config.transposeScaleMode, "keep");
              // The root is clamped to the last of the 12 pitch classes and not wrapped: 14 gives
              // 11, where wrapping would give 2.
              EXPECT_EQ (config.targetRoot, 11);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case, so that nothing an earlier block restored can pass for
        // the result of this one.
        QuilloMasterProcessor processor;
        restoreAndSettle (processor, blockOf (c.tree()));
        EXPECT_TRUE (processor.isStateRestored());
        c.check (processor);
    }
}

TEST (PluginStateTest, ACellWhoseFileWentOrBecameAFolderComesBackMissing)
{
    const auto gone = midiFile ("gone");
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("state-folder.mid");
    // A folder that bears a MIDI file's name: the path exists, so a test for mere existence would
    // take it for a usable file.
    ASSERT_TRUE (folder.createDirectory());
    auto t = rootOf (12);
    juce::ValueTree cells (kCellsTag);
    cells.appendChild (cellTree (1, 0, gone.getFullPathName()), nullptr);
    cells.appendChild (cellTree (3, 1, folder.getFullPathName()), nullptr);
    t.appendChild (cells, nullptr);
    // Deleted only after its path has gone into the tree, so the block names a file that was there
    // once.
    ASSERT_TRUE (gone.deleteFile());

    QuilloMasterProcessor processor;
    restoreAndSettle (processor, blockOf (t));
    for (const auto& [row, column, path] : { std::tuple { 1, 0, gone }, std::tuple { 3, 1, folder } })
    {
        const auto cell = cellAt (processor, row, column);
        // The cell is not emptied: state and path stay as they were, and fileMissing alone tells
        // that the file cannot be read.
        EXPECT_EQ (cell.state, MidiStack::Cell::Filled) << row;
        EXPECT_TRUE (cell.fileMissing) << row;
        EXPECT_EQ (cell.filePath, path.getFullPathName()) << row;
    }
}

// Cells of a state no build writes: one without a file is an empty cell, one with a
// file keeps it and its values, and a save and a second restore bring back exactly
// what the first restore read.
TEST (PluginStateTest, ACellOfAnUnknownStateComesBackAsTheNextSaveKeepsIt)
{
    const auto file = midiFile ("unknown-state");
    auto t = rootOf (12);
    juce::ValueTree cells (kCellsTag);
    // Has values in many fields but no path, so each of them has to be reset. Any value that
    // stayed would show in the comparison with an untouched cell, and would be gone after the next
    // save.
    cells.appendChild (cellTree (0, 1, "")
                           .setProperty (kCellStateProp, 7, nullptr)
                           .setProperty (kCellOctaveProp, 2, nullptr)
                           .setProperty (kCellLoopLenBeatsProp, 4.0, nullptr)
                           .setProperty (kCellKeyShiftProp, false, nullptr)
                           .setProperty (kCellDbIdProp, 5, nullptr)
                           .setProperty (kCellKeyProp, "A minor", nullptr),
                       nullptr);
    cells.appendChild (cellTree (2, 3, file.getFullPathName()).setProperty (kCellStateProp, 9, nullptr).setProperty (kCellOctaveProp, -1, nullptr),
                       nullptr);
    t.appendChild (cells, nullptr);

    // Gathers the fields to be compared into one tuple, so a single EXPECT covers them all. A cell
    // field that is not listed here is not checked by this test.
    const auto fields = [] (const MidiStack::Cell& c)
    {
        return std::tuple { c.state, c.filePath, c.assignedChannel, c.systemSynthInstrument, c.octaveOffset, c.loopStartBeats, c.loopLenBeats,
                            c.keyShiftEnabled, c.tempo, c.key, c.type, c.bars, c.dbId, c.fileMissing, c.totalNotes };
    };
    QuilloMasterProcessor first;
    restoreAndSettle (first, blockOf (t));
    // The cell of a newly made model serves as the expected value, so the test need not repeat the
    // defaults of an empty cell.
    EXPECT_EQ (fields (cellAt (first, 0, 1)), fields (MidiStackModel().getCell (0, 1)));
    EXPECT_EQ (cellAt (first, 2, 3).filePath, file.getFullPathName());
    EXPECT_EQ (cellAt (first, 2, 3).octaveOffset, -1);

    QuilloMasterProcessor second;
    // Goes through a real save, so a value that the first restore accepted but the save leaves out
    // would make the two processors differ.
    restoreAndSettle (second, saved (first));
    for (const auto& [row, column] : { std::pair { 0, 1 }, std::pair { 2, 3 } })
        EXPECT_EQ (fields (cellAt (second, row, column)), fields (cellAt (first, row, column))) << row << ", " << column;
}

TEST (PluginStateTest, OnlyTheLatestOfTwoRestoresRunsItsFollowUp)
{
    const auto file = midiFile ("overlap");
    auto first = rootOf (12);
    juce::ValueTree cells (kCellsTag);
    cells.appendChild (cellTree (1, 0, file.getFullPathName()), nullptr);
    first.appendChild (cells, nullptr);
    const auto second = rootOf (12).setProperty (kSetNameProp, "Second", nullptr);

    QuilloMasterProcessor processor;
    // No messages are run between the two calls, so the first follow-up is still queued when the
    // second state takes over.
    restore (processor, blockOf (first));
    restore (processor, blockOf (second));
    ASSERT_TRUE (processor.isRestorePublishPending());
    // The result is not used here because the next line checks the same flag. The pending state
    // must end even though the first restore's follow-up has been overtaken.
    quillo::test::pumpMessagesUntil ([&] { return ! processor.isRestorePublishPending(); }, std::chrono::seconds (20));
    EXPECT_FALSE (processor.isRestorePublishPending());
    // The first state's cell must not come back into the second state's grid.
    EXPECT_EQ (cellAt (processor, 1, 0).state, MidiStack::Cell::Empty);
    EXPECT_TRUE (cellAt (processor, 1, 0).filePath.isEmpty());
}

TEST (PluginStateTest, AnUnknownKeyShiftAlgorithmIsRestoredAsTheDefault)
{
    // Names are matched with their case, so "Transpose" counts as unknown just like "scale". The
    // two known names are there to show that valid choices are not replaced as well.
    for (const auto& [stored, expected] : { std::pair { "Transpose", "quantize" }, std::pair { "scale", "quantize" },
                                            std::pair { "transpose", "transpose" }, std::pair { "quantize", "quantize" } })
    {
        QuilloMasterProcessor processor;
        restoreAndSettle (processor, blockOf (rootOf (12).setProperty (kKeyShiftAlgorithmProp, stored, nullptr)));
        // Wrapped in a String so that the text is compared.
        EXPECT_EQ (processor.getKeyShiftConfig().algorithm, juce::String (expected)) << stored;
        // The save must hold the name in use. The unknown text came in with the restored tree and
        // would otherwise be carried forward.
        EXPECT_EQ (treeOf (saved (processor))[kKeyShiftAlgorithmProp].toString(), juce::String (expected)) << stored;
    }
}

TEST (PluginStateTest, AnotherSessionIdMovesTheMasterSlotToIt)
{
    // A second view of the registry, separate from the processor's own, so the slot is checked as
    // another user of the registry would find it.
    SessionRegistry observer;
    ASSERT_TRUE (observer.isMapped());
    {
        QuilloMasterProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        const int slot = processor.getMasterSlotIndex();
        ASSERT_GE (slot, 0);

        // The id it already has leaves the registry alone.
        restoreAndSettle (processor, blockOf (rootOf (12).setProperty (kSessionIdProp, " " + processor.getSessionId() + " ", nullptr)));
        EXPECT_EQ (processor.getMasterSlotIndex(), slot);

        const juce::String restoredId ("0123456789abcdef0123456789abcdef");
        restoreAndSettle (processor, blockOf (rootOf (12).setProperty (kSessionIdProp, restoredId, nullptr)));
        EXPECT_EQ (processor.getSessionId(), restoredId);
        ASSERT_GE (processor.getMasterSlotIndex(), 0);
        // Asks about the slot under the new id together with the processor's owner token, so a
        // slot that still carried the old id would not pass as its own.
        EXPECT_EQ (observer.checkMasterSlot (processor.getMasterSlotIndex(), restoredId, processor.getOwnerToken()),
                   SessionRegistry::SlotCheck::ours);
        processor.releaseResources();
    }
    quillo::test::drainQueuedMessages(); // the synthesiser's posted readying
}

// Destroys a processor while its follow-up is still queued, then runs the queue. The follow-up
// must notice that the processor is gone and do nothing, which is seen from its log line staying
// away.
TEST (PluginStateTest, DestroyingTheProcessorBeforeTheFollowUpRunsIsSafe)
{
    // The follow-up's own log line, so its absence below means it did not run.
    const juce::String republished ("[StateRestore] republished");
    {
        QuilloMasterProcessor processor;
        const quillo::test::LogSince log;
        // A normal restore first, to prove that the line really is logged under this wording.
        // Without it, a reworded message would let the second half pass whatever happened.
        restoreAndSettle (processor, blockOf (rootOf (12)));
        ASSERT_TRUE (log.text().contains (republished)) << log.text();
    }

    // Begins after the first processor is done, so its line does not count against the check
    // below.
    const quillo::test::LogSince log;
    {
        QuilloMasterProcessor processor;
        // Plain restore without pumping, so the follow-up is posted but cannot run before the
        // scope ends and the processor is destroyed.
        restore (processor, blockOf (rootOf (12)));
        ASSERT_TRUE (processor.isRestorePublishPending());
    }
    // Gives the queued follow-up its turn. Without this the log would stay empty simply because no
    // message had been handled.
    quillo::test::drainQueuedMessages();
    EXPECT_FALSE (log.text().contains (republished)) << log.text();
}
} // namespace
