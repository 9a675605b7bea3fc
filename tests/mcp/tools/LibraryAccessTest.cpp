/*
 * Checks the steps that library tools go through around an edit: choosing the database file,
 * turning a paths argument into rows, making sure the open file is still the one on disk, and
 * announcing the change. Most tests share a fixture with a fresh database holding one folder row.
 * Bad arguments surface as RpcError and a replaced file as ToolError, while a failed announcement
 * only sets a member in the reply. The announcement is checked from outside, through the
 * registry's counter and a sequence kept in the database.
 */
#include "mcp/tools/LibraryAccess.h"

#include "app/paths/PathProvider.h"
#include "library/records/FileRecord.h"
#include "mcp/server/McpErrors.h"
#include "registry/SessionRegistry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// The var takes a counted reference to the new object, so the plain new needs no matching delete.
juce::var pathsArgument (const juce::Array<juce::var>& paths)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("paths", paths);
    return juce::var (object);
}

// Gives back an empty string when nothing is thrown, so a call that is wrongly accepted fails the
// comparison with the expected message.
juce::String rpcMessageOf (const QuilloDatabase& db, const juce::var& arguments)
{
    try
    {
        resolveLibraryPaths (db, arguments);
    }
    catch (const RpcError& error)
    {
        EXPECT_EQ (error.code, invalidParams);
        return error.message;
    }
    return {};
}

class ToolLibrary : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a
    // database that did not open. The base path is only text for the rows; no folder "m" is made
    // here.
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("access");
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        base = libraryFile.getParentDirectory().getFullPathName() + "/m";
        folderId = addFolder (db, base);
    }

    juce::File libraryFile;
    QuilloDatabase db;
    juce::String base;
    std::int64_t folderId = 0;
};
} // namespace

TEST (LibraryDbFile, TheEnvironmentNamesTheLibraryUnlessEmpty)
{
    {
        ScopedEnv env ("QUILLO_MCP_DB", "/elsewhere/lib.db");
        EXPECT_EQ (libraryDbFile(), juce::File ("/elsewhere/lib.db"));
    }
    // A variable set to the empty string and one not set at all both fall back to the user's own
    // database file.
    for (const auto& value : { std::optional<std::string> (""), std::optional<std::string>() })
    {
        ScopedEnv env ("QUILLO_MCP_DB", value);
        EXPECT_EQ (libraryDbFile(), PathProvider::forUser().getDatabaseFile());
    }
}

// Six texts come down to two records and two missing paths, each in the order of first appearance.
// The first and third spell the same name, once with u and a combining diaeresis and once with the
// single letter, and give one row. "/b.mid/" finds its row despite the trailing slash.
TEST_F (ToolLibrary, PathsReachTheirRowsOnceWhateverTheirFormAndMissingTextsAreListedOnce)
{
    const auto composed = base + juce::String (juce::CharPointer_UTF8 ("/M\xc3\xbcsik.mid"));
    const auto decomposed = base + juce::String (juce::CharPointer_UTF8 ("/Mu\xcc\x88sik.mid"));
    const auto id = addFile (db, folderId, composed);
    const auto other = addFile (db, folderId, base + "/b.mid");

    const auto resolved = resolveLibraryPaths (
        db, pathsArgument ({ decomposed, base + "/b.mid/", composed, base + "/none.mid", base + "/none.mid", base + "/x.mid" }));
    ASSERT_EQ (resolved.records.size(), 2u);
    EXPECT_EQ (resolved.records[0].id, id);
    EXPECT_EQ (resolved.records[1].id, other);
    EXPECT_EQ (resolved.missing, juce::StringArray (base + "/none.mid", base + "/x.mid"));
}

// The limit is tested from both sides: 500 paths pass and are all listed as missing, the 501st
// makes the call fail. One bad element refuses the whole array, even after a good one, and an
// absent member gets another message than an empty array.
TEST_F (ToolLibrary, BadPathsArgumentsAreRefused)
{
    juce::Array<juce::var> many;
    for (int i = 0; i < 500; ++i)
        many.add (base + "/f" + juce::String (i) + ".mid");
    EXPECT_EQ (resolveLibraryPaths (db, pathsArgument (many)).missing.size(), 500);
    many.add (base + "/one-more.mid");
    EXPECT_EQ (rpcMessageOf (db, pathsArgument (many)), "paths must contain 1..500 absolute paths");
    EXPECT_EQ (rpcMessageOf (db, pathsArgument ({})), "paths must contain 1..500 absolute paths");
    EXPECT_EQ (rpcMessageOf (db, juce::var (new juce::DynamicObject())), "missing or non-array required argument 'paths'");
    EXPECT_EQ (rpcMessageOf (db, pathsArgument ({ base + "/a.mid", "relative.mid" })),
               "paths must contain non-empty absolute paths");
    EXPECT_EQ (rpcMessageOf (db, pathsArgument ({ base + "/a.mid", 3 })), "paths must contain non-empty absolute paths");
    EXPECT_EQ (rpcMessageOf (db, pathsArgument ({ "" })), "paths must contain non-empty absolute paths");
}

// The backslash has to be escaped too, or one in a file name would change the meaning of the
// character after it. So a_b\c becomes a\_b\\c, while the bytes of a multi-byte letter pass
// unchanged.
TEST (EscapeLike, BackslashesGoBeforePercentUnderscoreAndBackslash)
{
    EXPECT_EQ (escapeLike ("%%"), "\\%\\%");
    EXPECT_EQ (escapeLike ("a_b\\c"), "a\\_b\\\\c");
    const auto umlaut = juce::String (juce::CharPointer_UTF8 ("\xc3\xbc-100"));
    EXPECT_EQ (escapeLike (umlaut), umlaut);
}

TEST_F (ToolLibrary, EditCountsAndErrorsKeepTheirKeyOrder)
{
    juce::DynamicObject result;
    setLibraryEditCounts (result, 3, 1, { "/x.mid" });
    // The object is copied to the heap first, since a var deletes its object with the last
    // reference and this one lives on the stack. The unchanged count is derived: 3 matched less 1
    // updated gives 2.
    EXPECT_EQ (juce::JSON::toString (juce::var (new juce::DynamicObject (result)), true),
               "{\"matched\": 3, \"updated\": 1, \"unchanged\": 2, \"missing\": [\"/x.mid\"]}");
    EXPECT_EQ (juce::JSON::toString (makeLibraryEditError ("no"), true), "{\"ok\": false, \"status\": \"error\", \"error\": \"no\"}");
}

TEST_F (ToolLibrary, AReplacedLibraryFileIsRefusedAndAnUnverifiableOneFlaggedOnce)
{
    bool unverified = false;
    checkLibraryFileIdentity (db, unverified);
    EXPECT_FALSE (unverified);

    // Copying the database and moving the copy back leaves equal contents at the same path but in
    // another file. The refusal therefore depends on the file's identity, not on what it contains.
    const auto other = libraryFile.getSiblingFile ("other.db");
    ASSERT_TRUE (libraryFile.copyFileTo (other));
    ASSERT_TRUE (other.moveFileTo (libraryFile));
    EXPECT_THROW (checkLibraryFileIdentity (db, unverified), ToolError);

    ASSERT_TRUE (libraryFile.deleteFile());
    // With no file at the path there is nothing to compare, so the check lets the call go on. The
    // caller's flag carries over from the first call to the second, which keeps the log to one
    // line.
    ScopedLogCapture log;
    checkLibraryFileIdentity (db, unverified);
    checkLibraryFileIdentity (db, unverified);
    EXPECT_TRUE (unverified);
    EXPECT_EQ (log.countContaining ("MCP library write file identity is unverified"), 1);
}

TEST_F (ToolLibrary, AnEditRaisesTheSequenceAndCreatesAMissingRegistry)
{
    const auto registryFile = toolRegistryFile();
    ASSERT_FALSE (registryFile.exists());
    juce::DynamicObject result;
    notifyLibraryEdit (db, result);
    EXPECT_FALSE (result.hasProperty ("notify_failed"));
    // Opened only after the first announcement, so the mapping proves that the call created the
    // file. The second announcement then shows up through this same open mapping.
    SessionRegistry registry (registryFile, {});
    ASSERT_TRUE (registry.isMapped());
    EXPECT_EQ (registry.libraryChangeCounter(), 1);
    notifyLibraryEdit (db, result);
    EXPECT_EQ (registry.libraryChangeCounter(), 2);
}

TEST_F (ToolLibrary, ARegistryOfAnotherBuildIsLeftAloneAndTheEditSaysTheNotifyFailed)
{
    const auto registryFile = toolRegistryFile();
    ASSERT_TRUE (registryFile.getParentDirectory().createDirectory());
    // COALESCE turns a key that is not there yet into 0, so the later comparison works on a new
    // database as well.
    const auto sequenceBefore = RawSqlite (libraryFile).queryInt ("SELECT COALESCE((SELECT CAST(value AS INTEGER) FROM app_config WHERE key = 'library_content_seq'), 0)");

    // Another size; then the right size with another layout version.
    juce::MemoryBlock small (4096, true);
    juce::MemoryBlock otherVersion ((size_t) SessionRegistry::FileLayout::fileSize, true);
    const uint32_t header[] = { SessionRegistry::FileLayout::magicValue, 21 };
    otherVersion.copyFrom (header, 0, sizeof (header));
    for (const auto* contents : { &small, &otherVersion })
    {
        ASSERT_TRUE (registryFile.replaceWithData (contents->getData(), contents->getSize()));
        juce::DynamicObject result;
        notifyLibraryEdit (db, result);
        EXPECT_TRUE ((bool) result.getProperty ("notify_failed"));
        juce::MemoryBlock after;
        ASSERT_TRUE (registryFile.loadFileAsData (after));
        // The file has to be the same byte for byte: a registry of another layout is neither
        // rebuilt nor partly written.
        EXPECT_TRUE (after == *contents);
    }
    // The write's own sequence still moved.
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COALESCE((SELECT CAST(value AS INTEGER) FROM app_config WHERE key = 'library_content_seq'), 0)"),
               sequenceBefore + 2);
}
