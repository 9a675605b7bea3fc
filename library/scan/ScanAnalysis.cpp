#include "library/scan/ScanAnalysis.h"

#include "app/platform/FileTimes.h"
#include "core/analysis/InstrumentMetadata.h"
#include "core/analysis/KeyEvidence.h"
#include "core/analysis/MidiClassification.h"
#include "core/analysis/MidiClassifier.h"
#include "core/galaxy/GalaxyFeatureExtractor.h"
#include "core/galaxy/GalaxyFingerprintExtractor.h"
#include "core/midi/MidiTimeDivision.h"
#include "core/analysis/MidiMetadata.h"
#include "library/db/GalaxyBlobCodec.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/FingerprintConversion.h"
#include "library/scan/GalaxyFileInfo.h"
#include "library/scan/ScanFileChecks.h"
#include "library/scan/ScanRejectContext.h"
#include "library/scan/TimedMidiReader.h"

#include <exception>
#include <set>

namespace LibraryScan
{
namespace
{
    constexpr int soundingScanEvents = 10000;

    // Rejects are recorded for the user; those marked "skip" are not analysed again in the run.
    // A file that is gone by now (moved or deleted since the walk found it, its folder
    // with it) is no corrupted file: it is only skipped.
    struct Rejects
    {
        ScanRejectContext& context;
        const juce::String& path;

        std::optional<MidiFileWrite> reject (const juce::String& reason) const
        {
            if (const juce::File file (path); ! file.exists() && ! file.isSymbolicLink())
                context.addSkip (path);
            else
                context.recordCorrupted (path, reason);
            return std::nullopt;
        }

        std::optional<MidiFileWrite> skipAndReject (const juce::String& reason) const
        {
            context.addSkip (path);
            return reject (reason);
        }
    };

    // One try at reading and analysing the file: a record, a reject (recorded), or a try
    // that ran out of time (nothing recorded yet).
    struct Attempt
    {
        std::optional<MidiFileWrite> record;
        const char* timedOut = nullptr; // the reason, when the try ran out of time
    };

    // A try that runs out of time says nothing about the file (a stalled volume, or this
    // process stopped or swapped out meanwhile): it gets one more try, no further, so a
    // file that always times out cannot hold up its scan.
    constexpr int triesBeforeTimedOut = 2;

    // The analysis after the read gets as long as the read had: a file that needs
    // more has timed out, so one file can never stall a scan.
    class StepBudget
    {
    public:
        StepBudget (const std::function<double()>& clockMs, int milliseconds) : nowMs (clockMs), end (clockMs() + milliseconds) {}
        bool spent() const { return nowMs() >= end; }

    private:
        const std::function<double()>& nowMs;
        const double end;
    };

    // The file's path below the scanned folder. The framework's own answer asks the disk
    // whether the folder is a file, for every file; a path inside the folder needs no disk.
    juce::String relativePathOf (const juce::File& file, const juce::File& root)
    {
        const auto& path = file.getFullPathName();
        const auto& rootPath = root.getFullPathName();
        const auto inside = rootPath.length();
        if (rootPath != "/" && inside > 0 && path.startsWith (rootPath) && path[inside] == '/')
            return path.substring (inside + 1);
        return file.getRelativePathFrom (root);
    }

    // Tracks with a sounding note-on among their first events.
    std::set<int> soundingTracksOf (const juce::MidiFile& midi)
    {
        std::set<int> tracks;
        for (int i = 0; i < midi.getNumTracks(); ++i)
        {
            const auto* track = midi.getTrack (i);
            const auto scanned = std::min (track->getNumEvents(), soundingScanEvents);
            for (int e = 0; e < scanned; ++e)
                if (track->getEventPointer (e)->message.isNoteOn())
                {
                    tracks.insert (i);
                    break;
                }
        }
        return tracks;
    }

    // From the read on; anything thrown here becomes a reject of the caller.
    Attempt analyseReadableFile (const juce::File& file, const juce::File& root, std::int64_t watchedFolderId,
                                 const juce::StringArray& drumPathPrefixes, const GenreManager::MatchSnapshot& genreSnapshot,
                                 const Rejects& rejects, const TimedReadHooks& readHooks)
    {
        juce::String readError;
        auto midi = readMidiFileWithTimeout (file, readError, readHooks);
        if (midi == nullptr && readError == readTimedOutError)
            return { std::nullopt, readTimedOutError };
        // A division that cannot time events would turn every later time into infinity.
        if (midi == nullptr || ! MidiTimeDivision::canTimeEvents (*midi))
            return { rejects.skipAndReject (reasonParseFailed) };

        juce::String timestampReason;
        if (! hasSaneInitialTimestamps (*midi, &timestampReason))
            return { rejects.reject (timestampReason) };

        const StepBudget budget (readHooks.nowMs, readTimeoutMsFor (file));
        const auto overBudget = [] { return Attempt { std::nullopt, reasonAnalysisTimedOut }; };

        const auto classificationTempo = MidiClassifier::getTempoFromFile (*midi);
        auto tempo = MidiMetadata::extractTempoFromFilename (file.getFileName());
        if (tempo == 0)
            tempo = MidiMetadata::detectTempo (*midi);
        const auto keyAnalysis = MidiMetadata::analyzeKey (*midi);
        const auto soundingTracks = soundingTracksOf (*midi);
        const auto key = KeyEvidence::decide (KeyEvidence::fromAnalysis (keyAnalysis), file.getFileName());
        const auto fingerprint = extractGalaxyFingerprint (*midi, key.key);
        if (budget.spent())
            return overBudget();

        MidiTimeDivision::convertTicksToSeconds (*midi);
        const auto summary = MidiMetadata::analyzeSecondsFile (*midi, tempo, keyAnalysis.name);
        if (budget.spent())
            return overBudget();
        const auto baseName = file.getFileNameWithoutExtension();

        MidiFileWrite record;
        record.fileName = file.getFileName();
        record.filePath = file.getFullPathName();
        record.relativePath = relativePathOf (file, root).replaceCharacter ('\\', '/');
        record.key = key.key;
        record.keyUnsure = key.unsure;
        record.watchedFolderId = watchedFolderId;
        record.duration = summary.bars;
        record.tempo = summary.bpm;
        record.noteCount = summary.noteCount;
        record.trackCount = summary.voiceCount;
        record.timeSignature = juce::String (summary.timeSigNumerator) + "/" + juce::String (summary.timeSigDenominator);
        record.fileSize = file.getSize();
        record.lastModified = quillo::platform::modificationTimeMs (file);
        record.midiClassification = MidiClassification::classifyForLibrary (*midi, classificationTempo, baseName);
        record.instrumentsData = extractInstrumentMetadata (*midi, baseName, soundingTracks);
        if (! genreSnapshot.keywords.empty() || ! genreSnapshot.pinnedFolders.empty())
            record.genre = GenreManager::matchGenre (record.filePath, genreSnapshot.keywords, genreSnapshot.pinnedFolders);
        record.fingerprint = toFingerprintRow (fingerprint);
        if (budget.spent())
            return overBudget();

        if (! validateMidiFileInfo (record))
            return { rejects.reject (reasonValidationFailed) };

        const auto info = galaxyFileInfo (record, isInDrumFolder (record.filePath, drumPathPrefixes));

        // Unreadable features still give a vector (quality -1), stored with that grade: the
        // grade always describes the stored numbers.
        const auto features = GalaxyFeatureExtractor::computeFromFile (file, toFeatureFingerprint (record.fingerprint), info);
        if (budget.spent())
            return overBudget();
        record.galaxyVector.version = currentGalaxyVersion;
        record.galaxyVector.vector.assign (features.features.begin(), features.features.end());
        record.galaxyVector.snippetOffset = features.snippetOffset;
        record.galaxyVector.quality = features.quality;
        record.hasGalaxyVector = true;
        record.storedRhythmOnsets = GalaxyBlobCodec::encodeF32LEZlib (record.fingerprint.rhythmOnsets);
        return { std::move (record) };
    }
} // namespace

juce::String invalidHeaderReason (const juce::String& cause)
{
    return cause.isEmpty() ? juce::String (reasonInvalidHeader) : "Invalid MIDI header (" + cause + ")";
}

std::optional<MidiFileWrite> createWriteRecord (const juce::File& file, const juce::File& root, std::int64_t watchedFolderId,
                                                const juce::StringArray& drumPathPrefixes,
                                                const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejectContext)
{
    static const auto readHooks = TimedReadHooks::standard();
    return createWriteRecord (file, root, watchedFolderId, drumPathPrefixes, genreSnapshot, rejectContext, readHooks);
}

std::optional<MidiFileWrite> createWriteRecord (const juce::File& file, const juce::File& root, std::int64_t watchedFolderId,
                                                const juce::StringArray& drumPathPrefixes,
                                                const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejectContext,
                                                const TimedReadHooks& readHooks)
{
    ScanRejectContext privateContext;
    const auto path = file.getFullPathName();
    const Rejects rejects { rejectContext != nullptr ? *rejectContext : privateContext, path };

    if (rejects.context.isSkipped (path))
        return std::nullopt;
    if (! isValidMidiFile (file))
        return rejects.skipAndReject (reasonInvalidFormat);
    juce::String headerCause;
    if (! checkMagicBytes (file, &headerCause))
        return rejects.skipAndReject (invalidHeaderReason (headerCause));

    return rejectOnException (rejects.context, path, [&] {
        for (int tries = 1;; ++tries)
        {
            auto attempt = analyseReadableFile (file, root, watchedFolderId, drumPathPrefixes, genreSnapshot, rejects, readHooks);
            if (attempt.timedOut == nullptr)
                return std::move (attempt.record);
            if (tries == triesBeforeTimedOut)
                return rejects.skipAndReject (attempt.timedOut);
        }
    });
}

std::optional<MidiFileWrite> rejectOnException (ScanRejectContext& context, const juce::String& path,
                                                const std::function<std::optional<MidiFileWrite>()>& analysis)
{
    const Rejects rejects { context, path };
    try
    {
        return analysis();
    }
    catch (const std::exception& e)
    {
        return rejects.skipAndReject ("Exception: " + juce::String::fromUTF8 (e.what()));
    }
    catch (...)
    {
        return rejects.skipAndReject (reasonUnknownException);
    }
}
} // namespace LibraryScan
