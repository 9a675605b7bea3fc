/*
 * Keeps the pending re-detection record as one JSON object in the data folder. Reading separates
 * "no file", which means nothing is pending, from a file without usable content, which still
 * yields a record. Writing and removing report failure through their result, so callers have to
 * check it.
 */
#include "core/genres/GenreRedetectJournal.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"
#include "app/platform/FileSystem.h"
#include "app/settings/SettingsValues.h"
#include "app/text/Utf8Text.h"

GenreRedetectJournalFile::GenreRedetectJournalFile (const juce::File& dataFolder)
    : file (dataFolder.getChildFile ("genre_redetect_pending.json"))
{
}

std::optional<GenreRedetectJournal> GenreRedetectJournalFile::read() const
{
    if (! file.existsAsFile())
        return std::nullopt;

    GenreRedetectJournal journal;
    const auto parsed = quillo::json::parse (quillo::text::loadTextFile (file));
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return journal;

    // A number the member's type cannot hold (1e300) reads as a missing member: 0.
    journal.revision = quillo::json::wholeNumberOr<juce::int64> (object->getProperty ("revision"), 0);
    journal.processed = quillo::json::wholeNumberOr (object->getProperty ("processed"), 0);
    journal.total = quillo::json::wholeNumberOr (object->getProperty ("total"), 0);
    // The order of the steps is kept. A step without "to" reads as a deletion: {"from": "Rock"}
    // gives "Rock" with an empty target. A missing or non-array "steps" leaves the list empty.
    if (const auto* steps = object->getProperty ("steps").getArray())
        for (const auto& step : *steps)
            journal.steps.push_back ({ step.getProperty ("from", {}).toString(), step.getProperty ("to", {}).toString() });
    return journal;
}

bool GenreRedetectJournalFile::write (const GenreRedetectJournal& journal) const
{
    namespace SettingsValues = quillo::SettingsValues;
    const auto steps = SettingsValues::arrayOf (journal.steps, [] (const GenreRedetectJournal::Step& step)
    {
        return SettingsValues::objectWith ({ { "from", step.from }, { "to", step.to } });
    });
    const auto root = SettingsValues::objectWith (
        { { "revision", journal.revision }, { "processed", journal.processed }, { "total", journal.total }, { "steps", steps } });

    // The folder may not exist yet; if it can't be created, the journal file isn't touched.
    if (! quillo::platform::createFolderTree (file.getParentDirectory()))
        return false;
    return quillo::JsonFile::write (file, root);
}

bool GenreRedetectJournalFile::remove() const
{
    // deleteFile also succeeds when there was nothing to delete; the second test confirms that
    // nothing is left at the path.
    return file.deleteFile() && ! file.exists();
}
