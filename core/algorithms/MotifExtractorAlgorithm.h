#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/model/NoteEvent.h"
#include "core/model/RandomGenerator.h"

#include <vector>

// One occurrence of a motif as the note views' thumbnail painter draws it.
struct DisplayMotifPattern
{
    double startBeat = 0.0;
    double endBeat = 0.0; // latest note end, at least startBeat
    int lowPitch = 0;
    int highPitch = 0;
    int motifIndex = 0;   // 0 is the top motif
    int firstPitch = 0;
    int position = 0;     // first note in the note list
    int length = 0;       // notes
};

// "motifextractor": picks one or two recurring figures of the source and lays
// them out in a four-part form, transposed where the form asks, as one type-1
// file per variant. No state: any number of worker threads may call process()
// at once, each variant with its own random generator.
class MotifExtractorAlgorithm : public BaseAlgorithm
{
public:
    // More variants than this are not made: "count" comes from outside callers.
    static constexpr int kMaxVariants = 64;
    // Far past any loop or song; the output grows with every bar asked for.
    static constexpr int kMaxBars = 1024;

    struct MotifParams
    {
        juce::String arrangement = "Sequential";
        int maxMotifLength = 8;  // intervals
        int minMotifLength = 3;  // intervals
        int motifCount = 2;
        double loopDurationSeconds = 0.0; // read, not used
        int numBars = 0;         // bars of four quarters; 0 or less: one pass
    };

    enum class Arrangement
    {
        Sequential = 0,
        Alternating = 1,
        Call = 2,
        Progressive = 3
    };

    struct MotifPattern
    {
        struct Occurrence
        {
            int position = 0;
            int startTick = 0;
            int firstPitch = 0;
        };

        std::vector<int> intervals;
        std::vector<int> rhythm;
        int length = 0;
        int count = 0;
        int coverage = 0;
        std::vector<Occurrence> occurrences; // earliest first
    };

    using Notes = std::vector<MidiAlgorithms::NoteEvent>;

    juce::String getName() const override { return "motifextractor"; }
    juce::String getDisplayName() const override { return "Motif Extractor"; }
    juce::String getFileTag() const override { return "MotifExtract"; }
    juce::String getInfoText() const override { return "Extract and arrange musical motifs"; }
    int getExpectedVariantCount() const override { return 1; }
    bool requiresParameters() const override { return true; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    Result processMotifExtractor (const juce::File& source, const juce::File& outputFolder, const MotifParams& params,
                                  MidiAlgorithms::RandomGenerator& random) const;

    static Arrangement parseArrangement (const juce::String& text);
    static std::vector<MotifPattern> extractMotifs (const Notes& notes, int minLength, int maxLength);
    static std::vector<DisplayMotifPattern> extractDisplayMotifs (const Notes& notes, int ticksPerQuarter, int minLength, int maxLength,
                                                                  int maxMotifs);
    static Notes arrangeMotifs (const std::vector<MotifPattern>& motifs, const Notes& notes, Arrangement arrangement, int loopTicks,
                                int totalTicks, int ticksPerQuarter);
    static Notes rebuildMotifEvents (const MotifPattern& motif, const Notes& notes, int targetPitch, int targetStartTick);
};
