// Loading the batch-rename dialog's inputs on a worker: order, the loaded flag, and
// nothing delivered after the plug-in closed.
#include "master/libraryops/LibraryOperations.h"

#include "master/libraryops/LibraryWorkers.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Each load runs on a worker and answers through a callback; the helpers here turn that answer
// into a value that the tests compare directly.
struct RenameInputLoads : quillo::test::LibraryOpsTest
{
    // Pumps until the callback has filled the optional. On a timeout the expectation fails and a
    // default RenameInputs comes back, so the caller's own checks still run.
    RenameInputs underFolder (const juce::String& folder)
    {
        std::optional<RenameInputs> delivered;
        ops->loadBatchRenameInputsUnderFolder (folder, [&] (RenameInputs inputs) { delivered = std::move (inputs); });
        EXPECT_TRUE (pumpUntil ([&] { return delivered.has_value(); }));
        return delivered.value_or (RenameInputs {});
    }

    // Keeps the order of the inputs and drops their folders, so the expected lists hold wherever
    // the test library lies.
    static juce::StringArray namesOf (const RenameInputs& inputs)
    {
        juce::StringArray names;
        for (const auto& input : inputs.inputs)
            names.add (juce::File (input.path).getFileName());
        return names;
    }
};
} // namespace

TEST_F (RenameInputLoads, AFolderLoadsInNaturalOrder)
{
    // Added out of order on purpose: natural order ignores case and reads digits as numbers,
    // giving 1, 2, 10, where plain text order would put a10 before a2.
    for (const auto* name : { "Set/a10.mid", "Set/a2.mid", "Set/A1.mid" })
        addLibraryFile (name);
    // "Set2" begins with the text "Set", so matching folders by bare prefix would wrongly bring in
    // a0.mid.
    addLibraryFile ("Set2/a0.mid");

    const auto inputs = underFolder (fileIn ("Set").getFullPathName());
    EXPECT_TRUE (inputs.loaded);
    EXPECT_EQ (namesOf (inputs), juce::StringArray ("A1.mid", "a2.mid", "a10.mid"));
    ASSERT_EQ (inputs.folderNames.size(), 1u) << "one listing for the three files";
    EXPECT_EQ (inputs.folderNames.begin()->first, fileIn ("Set").getFullPathName());
    EXPECT_EQ (inputs.folderNames.begin()->second.size(), 3);
}

TEST_F (RenameInputLoads, AnEmptyFolderIsLoadedButAnUnopenableLibraryIsNot)
{
    const auto empty = fileIn ("Nothing").getFullPathName();
    const auto none = underFolder (empty);
    // An empty result still counts as loaded; the flag is false further down, where the library
    // cannot be opened and the inputs are just as empty.
    EXPECT_TRUE (none.loaded);
    EXPECT_TRUE (none.inputs.empty());
    EXPECT_TRUE (none.folderNames.empty());
    EXPECT_TRUE (log.contains ("BatchRename: no library files under " + empty));

    const auto path = makeLibraryUnopenable().getFullPathName();
    std::optional<RenameInputs> delivered;
    ops->loadBatchRenameInputs ({ { 1, fileIn ("a.mid").getFullPathName() } }, [&] (RenameInputs inputs) { delivered = std::move (inputs); });
    ASSERT_TRUE (pumpUntil ([&] { return delivered.has_value(); }));
    EXPECT_FALSE (delivered->loaded);
    EXPECT_TRUE (delivered->inputs.empty());
    EXPECT_TRUE (log.contains ("BatchRename: input load failed, cannot open " + path));
}

TEST_F (RenameInputLoads, AClosedPluginReceivesNothingAndAnEmptyReceiverIsFine)
{
    const auto id = addLibraryFile ("a.mid");
    bool called = false;
    ops->loadBatchRenameInputs ({ { id, fileIn ("a.mid").getFullPathName() } }, [&] (RenameInputs) { called = true; });
    // The worker finishes before shutdown begins, so the case covered is a load that is done but
    // whose result must not be delivered any more.
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (30000));
    ops->shutdown();
    settle();
    EXPECT_FALSE (called);

    // The old object goes first; assigning straight away would build the second one on the same
    // registry while the first still lived.
    ops.reset();
    ops = std::make_unique<quillo::master::LibraryOperations> (quillo::master::LibraryOperations::Owner { registry, {}, {} });
    bool loaderRan = false;
    ops->launchRenameInputLoad (
        [&] (const QuilloDatabase& db) {
            // Records whether the database was open, so the final check proves both that the
            // loader ran and that it got a usable connection.
            loaderRan = db.isOpen();
            return RenameInputs {};
        },
        {});
    settle();
    EXPECT_TRUE (loaderRan);
}
