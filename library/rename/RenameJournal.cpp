#include "library/rename/RenameJournal.h"

#include "app/json/JsonString.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>

namespace
{
std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
}

juce::Array<juce::File> journalFiles (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, "*.jsonl");
}
} // namespace

bool RenameJournal::open (const juce::File& journalFolder)
{
    folder = journalFolder;
    quillo::platform::createFolderTree (folder);
    if (! folder.isDirectory())
        return false;

    // Exclusive creation, so two runs never share a file even when their clocks agree.
    // Taken names are at most the journals pruning keeps, so the walk stays short.
    auto ms = nowMs();
    for (int races = 0; races < 100; ++ms)
    {
        const auto candidate = folder.getChildFile (juce::String (ms) + ".jsonl");
        if (candidate.exists())
            continue;
        if (! quillo::platform::createFileExclusively (candidate, nullptr, 0, 0644))
        {
            if (! candidate.exists())
                return false;
            ++races;
            continue;
        }
        file = candidate;
        quillo::platform::syncFolder (folder);
        stream = std::make_unique<juce::FileOutputStream> (file, 16384);
        if (stream->failedToOpen() || stream->getStatus().failed())
        {
            stream.reset();
            return false;
        }
        return true;
    }
    return false;
}

bool RenameJournal::writeLine (const juce::var& record)
{
    if (stream == nullptr || stream->getStatus().failed())
        return false;
    const auto line = quillo::json::toCompactText (record) + "\n";
    // The framework's flush also syncs the file on this platform. Its status keeps only
    // a text; errno still holds the failed call's number right after it.
    errno = 0;
    if (! stream->write (line.toRawUTF8(), line.getNumBytesAsUTF8()) || (stream->flush(), stream->getStatus().failed()))
    {
        if (writeErrno == 0)
            writeErrno = errno;
        return false;
    }
    return true;
}

juce::String RenameJournal::failureCause() const
{
    return writeErrno != 0 ? quillo::platform::describeFileError (writeErrno) : juce::String();
}

bool RenameJournal::isFinishedFile (const juce::File& journal)
{
    // Compared as bytes: the end may cut a character of a path in two.
    static constexpr std::string_view marker { "\"done\":true" };
    constexpr int tailBytes = 64;
    if (juce::FileInputStream in (journal); in.openedOk() && in.getTotalLength() > tailBytes)
    {
        char tail[tailBytes];
        in.setPosition (in.getTotalLength() - tailBytes);
        if (in.read (tail, tailBytes) == tailBytes && std::string_view (tail, tailBytes).find (marker) != std::string_view::npos)
            return true;
    }
    return isFinished (journal.loadFileAsString());
}

bool RenameJournal::anyUnfinished (const juce::File& journalFolder)
{
    for (const auto& file : journalFiles (journalFolder))
        if (! isFinishedFile (file))
            return true;
    return false;
}

void RenameJournal::pruneFinished (const juce::File& journalFolder)
{
    auto files = journalFiles (journalFolder);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compare (b.getFullPathName()) < 0;
    });
    int finishedKept = 0;
    for (int i = files.size(); --i >= 0;)
    {
        if (! isFinishedFile (files.getReference (i)))
            continue;
        if (finishedKept < 20)
            ++finishedKept;
        else
            files.getReference (i).deleteFile();
    }
}
