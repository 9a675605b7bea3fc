#pragma once

#include "core/midi/MidiFileLoader.h"
#include "core/split/ChannelExtractor.h"
#include "core/theory/KeyShiftProcessor.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/ui/split/SplitPanelFiles.h"
#include "ui/session/WindowWorkers.h"

#include <atomic>
#include <memory>
#include <vector>

namespace quillo::test
{
// The split panel on fake ports. A source the test writes comes with what the grid port
// answers for it: the channels the extractor reads from the file, and one part file per
// track beside it, as an extraction by channel gives them. That the session's grid port
// answers so for the file is checked in ProcessorGridPort's split cases.
class SplitPanelOnFakes : public SplitPanelFiles
{
protected:
    std::unique_ptr<SplitPanel> makePanel() override
    {
        return std::make_unique<SplitPanel> (audition, grid, tools, output, *settings, workers, std::make_shared<std::atomic<bool>> (false));
    }

    // The source file, with the channels and the parts the grid port answers for it.
    juce::File source (const juce::String& name, const std::vector<TestTrack>& tracks, int division = 480)
    {
        const auto file = write (name, tracks, division);
        answerChannelsOf (file);
        grid.splitParts.clear();
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            const auto& t = tracks[i];
            quillo::master::SplitPartDto part;
            part.name = t.name;
            part.channel = part.sourceChannel = t.channel + 1;
            part.noteCount = (int) t.notes.size();
            part.trackIndex = (int) i;
            part.suggestedRow = (int) i % 4;
            part.file = write (file.getFileNameWithoutExtension() + "_part" + juce::String ((int) i + 1) + ".mid", { t }, division);
            grid.splitParts.push_back (part);
        }
        return file;
    }

    juce::File sourceOfChannels (int count) { return source ("channels" + juce::String (count) + ".mid", channelTracks (count)); }

    // The grid port reads the file's channels as the session's port does; none for a
    // file that does not load.
    void answerChannelsOf (const juce::File& file)
    {
        grid.channelInfos.clear();
        juce::MidiFile midi;
        juce::MidiMessageSequence merged;
        int ticksPerQuarter = 480;
        if (MidiFileLoader::load (file, midi, true).ok && midi.getTimeFormat() > 0)
            grid.channelInfos = ChannelExtractor::extractChannels (midi, merged, ticksPerQuarter);
        grid.channelPartsLoad = ! grid.channelInfos.empty();
    }

    // A key shift by transposition from C to D: it moves every melodic note. The
    // parameters are the ones the session's tool settings port makes of the setting.
    void shiftKeyToD()
    {
        quillo::master::KeyShiftConfig config;
        config.enabled = true;
        config.algorithm = "transpose";
        config.targetRoot = 2;
        config.targetRootChosen = true;
        tools.keyShift = config;
        tools.keyShiftParams = {};
        tools.keyShiftParams.enabled = true;
        tools.keyShiftParams.algorithm = 0;
        tools.keyShiftParams.targetRoot = 2;
        tools.keyShiftParams.scaleIntervals = KeyShiftProcessor::getScaleIntervals ("major");
        tools.keyShiftParams.scaleMode = config.foreignNotesMode;
        tools.keyShiftParams.transposeScaleMode = config.transposeScaleMode;
    }

    FakeAuditionPort audition;
    FakeGridPort grid;
    FakeToolSettingsPort tools;
    FakeOutputPort output;
    quillo::ui::WindowWorkers workers;
};
} // namespace quillo::test
