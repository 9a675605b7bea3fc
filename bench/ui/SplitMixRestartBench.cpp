// Restarting the Split tool's mix after a mute, solo or pill change on the message
// thread: read 8 parts of 5,000 notes each (a conductor track and the part's, as the
// split writes them), merge, write the mix file and hand it to the audition. It should stay under 50 ms.
#include "app/paths/PathProvider.h"
#include "ui/session/WindowSession.h"
#include "app/settings/QuilloSettings.h"
#include "bench/master/BenchDoruvuFiles.h"
#include "bench/ui/SplitBenchFiles.h"
#include "library/records/FileRecord.h"
#include "master/processor/MasterProcessor.h"
#include "ui/split/SplitPanel.h"

#include <benchmark/benchmark.h>

namespace
{
void SplitMixRestartEightParts (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    QuilloMasterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    QuilloSettings settings (home.getChildFile ("settings"));
    quillo::ui::WindowSession session { processor };
    SplitPanel panel (session.audition(), session.grid(), session.toolSettings(), session.output(), settings, std::make_shared<std::atomic<bool>> (false));
    LibraryBrowse::FileRecord record;
    record.found = true;
    record.id = 1;
    record.filePath = home.getChildFile ("source.mid").getFullPathName();
    panel.getModel().setFile (record);
    std::vector<QuilloMasterProcessor::SplitPartDto> parts;
    for (int channel = 1; channel <= 8; ++channel)
    {
        QuilloMasterProcessor::SplitPartDto part;
        part.channel = part.sourceChannel = channel;
        part.file = quillo::bench::writeChannelTracks (home.getChildFile ("part" + juce::String (channel) + ".mid"), channel,
                                                       channel, 5000, true);
        parts.push_back (part);
    }
    panel.setCards (parts, false);
    panel.getModel().setMixPlaying (true);
    for (auto _ : state)
    {
        panel.startMixAudition (true);
        if (! panel.getModel().isMixPlaying())
            throw std::runtime_error ("the mix did not start");
    }
    panel.stopAudition();
    home.deleteRecursively();
}
} // namespace

BENCHMARK (SplitMixRestartEightParts)->Unit (benchmark::kMillisecond);
