// One preview recompute with its list refresh for 5,000 files on the message thread,
// as a tick click in the batch-rename dialog causes it; it should stay under 50 ms.
#include "ui/rename/BatchRenameDialog.h"

#include <benchmark/benchmark.h>

namespace
{
RenameInputs inputsOf (int count)
{
    RenameInputs in;
    in.loaded = true;
    for (int i = 0; i < count; ++i)
    {
        QuilloRename::PreviewInput input;
        input.id = i + 1;
        const auto folder = "/lib/pack" + juce::String (i / 500);
        input.facts.oldName = "Loop " + juce::String (i) + " take";
        input.facts.extension = ".mid";
        input.facts.type = i % 3 == 0 ? "drums" : "bass;melody";
        input.facts.tempo = 90 + i % 60;
        input.facts.key = i % 5 == 0 ? "" : "F min";
        input.facts.keyUnsure = i % 7 == 0;
        input.facts.bars = 1 + i % 8;
        input.path = folder + "/" + input.facts.oldName + ".mid";
        in.folderNames[folder].add (input.facts.oldName + ".mid");
        in.inputs.push_back (input);
    }
    return in;
}

void BatchRenamePreview5000 (benchmark::State& state)
{
    quillo::ui::BatchRenameDialog dialog (5000);
    dialog.setSize (1200, 700);
    dialog.setInputs (inputsOf (5000));
    for (auto _ : state)
    {
        dialog.getPreviewList().onToggleRow (0); // recomputes at once
        benchmark::DoNotOptimize (dialog.model().getPreview().renameCount);
    }
}
// The rules' share of the same recompute, without the dialog's rows.
void BatchRenameBuildPreview5000 (benchmark::State& state)
{
    const auto in = inputsOf (5000);
    const auto settings = QuilloRename::RenameSettings::fileInfoDefaults();
    for (auto _ : state)
        benchmark::DoNotOptimize (QuilloRename::buildPreview (in.inputs, settings, in.folderNames).renameCount);
}
} // namespace

BENCHMARK (BatchRenameBuildPreview5000)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BatchRenamePreview5000)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
