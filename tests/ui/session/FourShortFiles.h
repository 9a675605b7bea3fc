#pragma once

#include "library/db/QuilloDatabase.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace quillo::test
{
// Four short real files ("a-bass.mid" .. "d-pad.mid": sixteen notes at 120 bpm, with a
// 4/4 time signature when asked) in a new folder beside the library file, added to it.
struct FourShortFiles
{
    std::vector<juce::int64> ids;
    juce::StringArray paths;
};

inline FourShortFiles addFourShortFiles (const juce::File& databaseFile, const juce::String& folderPrefix, bool timeSignature)
{
    FourShortFiles added;
    QuilloDatabase db;
    EXPECT_TRUE (db.open (databaseFile));
    const auto folder = databaseFile.getParentDirectory().getChildFile (folderPrefix + juce::Uuid().toString());
    EXPECT_TRUE (folder.createDirectory());
    const auto folderId = addFolder (db, folder.getFullPathName());
    for (const auto* name : { "a-bass.mid", "b-keys.mid", "c-lead.mid", "d-pad.mid" })
    {
        std::vector<TestNote> notes;
        for (int i = 0; i < 16; ++i)
            notes.push_back ({ 60 + i % 5, i * 480, 400, 100 });
        auto builder = MidiFileBuilder().tempo (120);
        if (timeSignature)
            builder.timeSignature (4, 4);
        const auto file = builder.notes (0, notes).writeTo (folder.getChildFile (name));
        added.ids.push_back (addFile (db, folderId, file.getFullPathName()));
        added.paths.add (file.getFullPathName());
    }
    return added;
}
} // namespace quillo::test
