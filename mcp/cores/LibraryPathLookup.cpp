/*
 * Looks a file up under as many as three spellings of its path: as given, as juce::File writes it,
 * then Unicode-composed. A spelling equal to the one before is not tried again, and the first hit
 * wins.
 */
#include "mcp/cores/LibraryPathLookup.h"

#include "app/text/UnicodeNormalization.h"
#include "library/browse/FileRecordReads.h"

namespace quillo::mcp
{
LibraryBrowse::FileRecord resolveLibraryPath (const LibraryConnection& db, const juce::String& path)
{
    auto record = FileRecordReads::getMidiFileByPath (db, path);
    if (record.found)
        return record;
    const auto normalised = juce::File (path).getFullPathName();
    if (normalised != path)
    {
        record = FileRecordReads::getMidiFileByPath (db, normalised);
        if (record.found)
            return record;
    }
    const auto composed = text::toPrecomposed (normalised);
    if (composed != normalised)
        return FileRecordReads::getMidiFileByPath (db, composed);
    return {};
}
} // namespace quillo::mcp
