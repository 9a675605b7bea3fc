// The groove of FileAnalysis: sixteenth-step profile, swing, tightness and whether the file loops on a bar line.
#include "core/analysis/FileAnalysisSteps.h"

#include "core/grooves/GrooveImport.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/stack/MidiStackBuilder.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
std::optional<double> lastNoteOffTime (const juce::MidiMessageSequence& sequence)
{
    // Walks backwards, so the first note-off met is the last one in the sequence. Passing true
    // also accepts a note-on with velocity 0.
    for (int i = sequence.getNumEvents(); --i >= 0;)
        if (const auto* holder = sequence.getEventPointer (i); holder != nullptr && holder->message.isNoteOff (true))
            return holder->message.getTimeStamp();
    return std::nullopt;
}

double meanOf (const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (auto v : values)
        sum += v;
    return sum / (double) values.size();
}
} // namespace

namespace FileAnalysisSteps
{
void readGroove (const juce::MidiFile& midiFile, const juce::File& file, Report& report)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();

    short resolution = 480;
    const auto sequence = MidiStackBuilder::readCellPreservingProgramsForAudition (cell, resolution, midiFile);
    if (sequence.getNumEvents() == 0 || resolution <= 0)
        return;

    const auto [numerator, denominator] = midiFileTimeSignature (midiFile);
    // At least one beat, because the bar length is a divisor below.
    const auto beatsPerBar = std::max (1, GrooveImport::roundedBeatsPerBar (numerator, denominator));
    auto groove = GrooveImport::extractFromSequence (sequence, GrooveBase::Sixteenth, resolution, beatsPerBar);
    if (groove.lengthSteps <= 0 || groove.steps.empty())
        return;

    // Ticks per sixteenth: 120 at a resolution of 480.
    const auto sixteenth = resolution / 4.0;
    std::vector<double> deviations, oddOffsets;
    for (size_t i = 0; i < groove.steps.size(); ++i)
    {
        const auto& step = groove.steps[i];
        // A step at exactly full velocity and zero offset stays out of both averages.
        if (step.vel == 1.0f && step.offset == 0.0)
            continue;
        deviations.push_back (std::abs (step.offset));
        // Odd indices are the second sixteenth of each pair, the one that swing delays.
        if (i % 2 == 1)
            oddOffsets.push_back (step.offset);
    }

    report.hasGroove = true;
    report.grooveLengthBars = groove.lengthSteps / (beatsPerBar * 4.0);
    // Mean distance from the grid as a share of a sixteenth: 0 is exactly on it, 12 ticks of 120
    // give 0.1.
    report.grooveTightness = meanOf (deviations) / sixteenth;
    // A delay of a third of a sixteenth is triplet swing, 100 percent: with 120 ticks, a mean of
    // 20 against 40 gives 50. A negative mean clamps to 0.
    report.grooveSwingPercent = std::clamp (meanOf (oddOffsets) / (sixteenth / 3.0) * 100.0, 0.0, 100.0);
    report.groove = std::move (groove);

    if (const auto end = lastNoteOffTime (sequence))
    {
        const auto bar = (double) beatsPerBar * resolution;
        const auto nearestBarLine = std::round (*end / bar) * bar;
        // Half a sixteenth of slack either way: in 4/4 at 480 ticks, an end at 1900 is 20 away
        // from the bar line at 1920, within the 60 allowed.
        report.grooveLoopFriendly = std::abs (*end - nearestBarLine) <= sixteenth / 2.0;
    }
}
} // namespace FileAnalysisSteps
