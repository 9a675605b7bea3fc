/*
 * Builds the algorithm registry by looking for model files in two folders and registering a neural
 * algorithm only when its files are found. A missing model is logged and skipped, so the caller
 * still gets a manager. Single-file models are resolved one by one, while the trio's files must
 * come from the same folder.
 */
#include "core/algorithms/MasterAlgorithmFactory.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/UserFolders.h"
#include "core/algorithms/AttentionRnnAlgorithm.h"
#include "core/algorithms/ChordImprovAlgorithm.h"
#include "core/algorithms/DrumKitRnnAlgorithm.h"
#include "core/algorithms/TrioVae.h"
#include "core/algorithms/TrioVaeAlgorithm.h"

#include <functional>

namespace
{
// The first of the trio's files that is not a file in the folder, or none.
juce::String firstMissingTrioFile (const juce::File& folder)
{
    // Stops at the first gap in modelFileNames() order; an empty string means the folder is
    // complete, which is what the caller tests for.
    for (const auto& name : TrioVae::modelFileNames())
        if (! folder.getChildFile (name).existsAsFile())
            return name;
    return {};
}
} // namespace

std::unique_ptr<AlgorithmManager> createAlgorithmManagerWithMasterAlgorithms()
{
    auto manager = std::make_unique<AlgorithmManager>();

    const auto paths = PathProvider::forUser();
    paths.ensureDirectories(); // a failure leaves the folders to be searched as they are
    const auto userModels = paths.dataFolder.getChildFile ("models");
    const auto systemModels = quillo::platform::systemDataFolder().getChildFile ("models");

    // The user's file, else the system-wide one; the user's path names a missing file.
    const auto find = [&] (const char* name)
    {
        const auto user = userModels.getChildFile (name);
        if (user.existsAsFile())
            return user;
        const auto system = systemModels.getChildFile (name);
        return system.existsAsFile() ? system : user;
    };

    struct Single
    {
        const char* id;
        const char* file;
        const char* tag;
        // Called only once the file has been found, so no algorithm object is built for a missing
        // model.
        std::function<std::unique_ptr<BaseAlgorithm> (juce::File)> make;
    };
    const Single singles[] = {
        { "melody_ai_attention", "attention_rnn.onnx", "attention_rnn", [] (juce::File f) { return std::make_unique<AttentionRnnAlgorithm> (f); } },
        { "melody_ai_chords", "chord_improv.onnx", "chord_pitches_improv", [] (juce::File f) { return std::make_unique<ChordImprovAlgorithm> (f); } },
        { "drums_ai", "drum_kit_rnn.onnx", "drum_kit_rnn", [] (juce::File f) { return std::make_unique<DrumKitRnnAlgorithm> (f); } },
    };
    for (const auto& single : singles)
    {
        // find returns the user's path even when neither file exists, hence the second check; the
        // log line then names the user's folder.
        const auto file = find (single.file);
        if (file.existsAsFile())
            manager->registerExternalAlgorithm (single.id, single.make (file));
        else
            QuilloLog::write ("AI " + juce::String (single.tag) + " skipped: model not found at " + file.getFullPathName());
    }

    // All eight trio files in one folder, the user's first.
    auto trioFolder = userModels;
    // Files are not mixed between folders: with seven in the user's and the eighth only in the
    // system's, the trio is skipped. The system folder is taken only when complete; otherwise
    // missing still names the user's first gap.
    auto missing = firstMissingTrioFile (userModels);
    if (missing.isNotEmpty() && systemModels.isDirectory() && firstMissingTrioFile (systemModels).isEmpty())
    {
        trioFolder = systemModels;
        missing = {};
    }
    if (missing.isNotEmpty())
        QuilloLog::write ("AI trio_4bar skipped: model file not found: " + userModels.getChildFile (missing).getFullPathName());
    else
        manager->registerExternalAlgorithm ("trio_ai", std::make_unique<TrioVaeAlgorithm> (trioFolder));

    return manager;
}
