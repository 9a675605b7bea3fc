#pragma once

#include "core/midi/NotePattern.h"
#include "core/rhythm/ReworkTransforms.h"
#include "core/rhythm/RhythmStyleFamily.h"
#include "core/rhythmrun/RhythmTransformRun.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

// The rhythm panel's background work as plain values: which transforms one
// selection runs, the job that runs them, and what a full run tells the user.
// Building requests and reading results: message thread; runRows: the panel's
// one pool thread.
namespace RhythmRuns
{
struct RowRequest
{
    juce::String group; // family id, or "rework"
    juce::String id;    // pattern id, + ":companions" for a companion part; or rework id
    juce::String groupLabel;
    RhythmStyleFamily family;
    RhythmPattern pattern;
    ReworkTransforms::ReworkSpec rework;
    bool isRework = false;
    bool keepGhosts = true;
    bool protectAccents = false;
    bool renderCompanions = true;
    bool keepSource = false;
    int amount = 0;
    bool companionPartOnly = false;
    bool preview = false;
};

struct CompletedRow
{
    juce::String group, id, groupLabel;
    RhythmTransformRun::RunResult result;
    NotePattern pattern;
    std::vector<int> noteClasses;
    std::optional<ReworkTransforms::ParameterSpec> parameter;
    int amount = 0;
    int revision = 0;
    bool companionPartOnly = false;
    bool preview = false;
};

struct Options
{
    bool keepGhosts = true;
    bool protectAccents = false;
    bool keepSource = true;
    bool withCompanions = true;
};

// Every style pattern (with its companion part when on), then every rework.
std::vector<RowRequest> buildRequests (const Options& options, const std::map<juce::String, int>& amounts);

// One rework row again, with a new amount.
RowRequest reworkRequest (const juce::String& id, const Options& options, int amount, bool preview);

juce::String dispatchKey (const juce::String& path, juce::int64 modifiedMs, const Options& options, int outputChannel,
                          const juce::String& typeText);

// What one job needs; copied, so the job touches nothing of the panel.
struct JobInput
{
    int generation = 0;
    int revision = 0;
    juce::String sourcePath;
    int outputChannelSetting = 0;
    juce::String typeText;
    bool melodicName = false;
    juce::File outputFolder;
    std::vector<RowRequest> requests;
};

struct JobOutput
{
    int generation = 0;
    int revision = 0;
    int outputChannel = 10;
    bool sourceOk = false;
    NotePattern sourcePattern;
    std::vector<CompletedRow> rows;
    juce::String logLine;
};

// The parsed source, kept between the jobs of one generation; only jobs use it.
struct SourceCache
{
    RhythmTransformRun::PreparedSource source;
    int generation = -1;
};

JobOutput runRows (JobInput input, SourceCache& cache);

// The result file of one request in a run's folder.
juce::File outputFileFor (const juce::File& folder, const RowRequest& request, int revision);

// The message a full run shows instead of rows; none when some row was written.
std::optional<juce::String> fullRunMessage (const JobOutput& output);

// The reason text of a group without rows, by the status of its last unwritten result.
juce::String familyStatusText (std::optional<SkeletonTransform::TransformOutcome::Status> status);
} // namespace RhythmRuns
