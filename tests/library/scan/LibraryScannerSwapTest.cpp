#include "library/db/LegacyLibraryImport.h"
#include "library/scan/LibraryScanner.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
std::int64_t fileRows (const juce::File& library)
{
    return RawSqlite (library).queryInt ("SELECT COUNT(*) FROM midi_files");
}
} // namespace

// The scanner keeps its connection between requests. After the library file was swapped
// by an import, its next scan must write into the imported library, never into the old
// file that now sits aside as the backup.
TEST (LibraryScannerSwap, AScanAfterAnImportWritesIntoTheNewLibrary)
{
    const auto root = freshScanFolder ("SwapGrooves");
    for (auto* name : { "a.mid", "b.mid", "c.mid" })
        writeScanMidi (root.getChildFile (name), 4);

    const auto target = freshLibraryFile ("scanner-swap");
    QuilloDatabase elsewhere; // another connection of this process keeps the old file, so the backup stays
    ASSERT_TRUE (elsewhere.open (target));
    const auto folderId = addFolder (elsewhere, root.getFullPathName());

    const auto source = freshLibraryFile ("scanner-swap-source");
    {
        QuilloDatabase imported;
        ASSERT_TRUE (imported.open (source));
        ASSERT_EQ (addFolder (imported, root.getFullPathName()), folderId);
    }

    LibraryScanner scanner (target);
    scanner.setFreeSpaceQuery ([] (const juce::File&) { return (std::int64_t) 0; });
    std::vector<LibraryScanner::Completion> completions;
    scanner.setOnComplete ([&] (const LibraryScanner::Completion& completion) { completions.push_back (completion); });
    auto scan = [&]
    {
        const auto before = completions.size();
        scanner.requestScanFolder (root, folderId, false, LibraryScan::ScanOrigin::Foreground);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return completions.size() > before; }, 60s));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! scanner.isWorkerActive(); }, quillo::test::failureDeadline));
    };

    scan();
    ASSERT_EQ (fileRows (target), 3);

    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, target, {}, cancel);
    ASSERT_EQ (result.status, 0) << result.message;
    ASSERT_TRUE (result.message.startsWith ("imported with backup kept at ")) << result.message;
    const juce::File backup (result.message.fromFirstOccurrenceOf ("kept at ", false, false));
    ASSERT_EQ (fileRows (target), 0);
    const auto backupRows = fileRows (backup);
    ASSERT_EQ (backupRows, 3);

    writeScanMidi (root.getChildFile ("d.mid"), 4);
    scan();
    EXPECT_TRUE (completions.back().success);
    EXPECT_EQ (fileRows (target), 4);
    EXPECT_EQ (fileRows (backup), backupRows);
}
