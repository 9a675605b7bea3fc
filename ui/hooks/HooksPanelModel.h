#pragma once

#include "core/hooks/HookFinder.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "ui/hooks/HookLoopSuggestion.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillo::ui
{
// What the hooks tool shows and is waiting for, without a window: the inspected
// file, the knobs, the request in flight with its generation, the last result (the
// source notes, motifs, hidden gem and loop suggestion) with the files written for
// its cards, who owns the audition, and whether the thumbnail is folded away.
// Message thread, except the extraction (any thread, touches no model).
class HooksPanelModel
{
public:
    struct SourceData
    {
        std::vector<MidiAlgorithms::NoteEvent> notes;
        int ticksPerQuarter = 0;
        double beatsPerBar = 4.0;
        std::vector<BarGrid::Meter> meters;
        double tempoBpm = 120.0;
        bool valid = false;
        bool hasKey = false;
        int keyRoot = 0;
        bool keyIsMinor = false;
    };

    struct ExtractionOutcome
    {
        std::shared_ptr<const SourceData> source;
        HookFinder::Result found;
        LoopSuggestion loop;
    };

    // Card indices: 0-3 the motifs, 4 the gem, this the loop suggestion.
    static constexpr int loopCardIndex = 100;

    // Who started what plays now.
    enum AuditionOwner
    {
        noOwner = 0,
        wholeFile = 1,
        loopSuggestion = 2,
        motifCard = 3,
        gemCard = 4
    };

    // The job: analysis (when no source is given), hook search and loop suggestion. Any thread.
    static ExtractionOutcome runExtraction (const juce::String& path, std::shared_ptr<const SourceData> reuse,
                                            const HookFinder::Knobs& knobs);
    static std::shared_ptr<const SourceData> readSource (const juce::File& file);

    //==== The file and the tab ===================================================
    // True when it is another file (or version) than the one whose result is held
    // or coming: the result, the request and the card auditions are dropped then.
    bool takeFile (const LibraryBrowse::FileRecord& record);
    const LibraryBrowse::FileRecord& getRecord() const noexcept { return record; }
    bool hasFile() const noexcept { return fileSet; }
    bool isActiveTool() const noexcept { return activeTool; }
    // True when the tool just became active with a file: a request may start.
    bool setActiveTool (bool active) noexcept;

    //==== The knobs ==============================================================
    const HookFinder::Knobs& getKnobs() const noexcept { return knobs; }
    void setKnobs (const HookFinder::Knobs& newKnobs) noexcept { knobs = newKnobs; }
    void setKnob (int HookFinder::Knobs::*field, int value) noexcept { knobs.*field = value; }

    //==== The request ============================================================
    struct Request
    {
        int generation = 0;
        juce::String path;
        std::shared_ptr<const SourceData> reuse;
        HookFinder::Knobs knobs;
    };
    // The file's version and the knobs: "<fileVersionKey>|minLen,maxLen,tolerance,minFrequency".
    juce::String currentRequestKey() const;
    // The request to run, or none when there is no file or the same request runs or
    // its result is held. A source read for this file version is handed on.
    std::optional<Request> beginRequest();
    const juce::String& getRequestKey() const noexcept { return requestKey; }
    int getGeneration() const noexcept { return generation; }
    bool isInFlight() const noexcept { return inFlight; }
    bool isSourceValid() const noexcept { return sourceValid; }

    //==== The result =============================================================
    void takeOutcome (ExtractionOutcome outcome);
    const std::shared_ptr<const SourceData>& getSource() const noexcept { return cachedSource; }
    const juce::String& getSourceKey() const noexcept { return sourceKey; }
    // The source notes as a pattern, in the same order.
    const NotePattern& getFilePattern() const noexcept { return filePattern; }
    const HookFinder::Result& getFound() const noexcept { return found; }
    const LoopSuggestion& getLoop() const noexcept { return loop; }
    // Where the suggested loop ends on the thumbnail's axis (0..1).
    double getLoopEndFraction() const noexcept { return loopEndFraction; }
    // Whether the thumbnail colours the source notes by card: there are motifs or a gem.
    bool coloursNotesByCard() const noexcept { return cachedSource != nullptr && (! found.patterns.empty() || found.hasGem); }
    // Per source note the card that colours it (0-3 motif, 4 gem, -1 none);
    // empty while the notes are not coloured by card.
    std::vector<int> noteClasses() const;
    // A motif with occurrences (0-3) or the gem (4) is there to show.
    bool hasHook (int index) const;
    HookClip::Clip clipFor (int index) const;
    // The hook's notes from its clip's start, coloured by its card; empty for none.
    NotePattern buildHookPattern (int index, std::vector<int>& colourIndices) const;
    // The gem's span on the thumbnail's axis, when it has one.
    std::optional<std::pair<double, double>> gemLoopRange() const;
    // The file written for a hook card (0-4), empty until written.
    const juce::String& hookFilePath (int index) const { return hookFilePaths[(size_t) index]; }
    void rememberHookFile (int index, const juce::String& path) { hookFilePaths[(size_t) index] = path; }

    //==== The audition ===========================================================
    int getAuditionOwner() const noexcept { return auditionOwner; }
    int getAuditionCardIndex() const noexcept { return auditionCardIndex; }
    bool isAuditionPending() const noexcept { return auditionPending; }
    bool isTopPlaying() const noexcept { return topPlaying; }
    // The thumbnail's play: starts (true) or stops the whole file.
    bool toggleFilePlay() noexcept;
    // A card (index 0-4 or the loop suggestion) asked to play.
    void cardAuditionStarts (int index) noexcept;
    void auditionStopped() noexcept;
    // Whether the card's play started what may play now.
    bool ownsAudition (int index) const noexcept;
    // Whether what plays is the inspected file, by path or library row.
    bool isInspectedFile (const juce::String& path, juce::int64 dbId) const;
    // The audition's state seen by the poll; true when the whole file's play state changed.
    bool followAudition (bool playing, bool playsInspectedFile) noexcept;
    // True when the signature differs from the last one given.
    bool auditionSignatureChanged (const juce::String& signature);

    //==== The fold ===============================================================
    bool isCollapsed() const noexcept { return collapsed; }
    void toggleCollapsed() noexcept { collapsed = ! collapsed; }

private:
    void clearResult();

    LibraryBrowse::FileRecord record;
    bool fileSet = false;
    bool activeTool = false;
    HookFinder::Knobs knobs;

    juce::String requestKey;
    int generation = 0;
    bool inFlight = false;
    bool sourceValid = false;

    std::shared_ptr<const SourceData> cachedSource;
    juce::String sourceKey;
    NotePattern filePattern;
    HookFinder::Result found;
    LoopSuggestion loop;
    double loopEndFraction = 0.0;
    std::array<juce::String, 5> hookFilePaths;

    int auditionOwner = noOwner;
    int auditionCardIndex = -1;
    bool auditionPending = false;
    bool topPlaying = false;
    juce::String lastAuditionSignature;

    bool collapsed = false;
};
} // namespace quillo::ui
