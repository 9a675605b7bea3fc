#include "mcp/cores/LibraryPathLookup.h"

#include "app/text/UnicodeNormalization.h"

namespace quillo::mcp
{
QuilloDatabase::FileRecord resolveLibraryPath (const QuilloDatabase& db, const juce::String& path)
{
    auto record = db.getMidiFileByPath (path);
    if (record.found)
        return record;
    const auto normalised = juce::File (path).getFullPathName();
    if (normalised != path)
    {
        record = db.getMidiFileByPath (normalised);
        if (record.found)
            return record;
    }
    const auto composed = text::toPrecomposed (normalised);
    if (composed != normalised)
        return db.getMidiFileByPath (composed);
    return {};
}
} // namespace quillo::mcp
