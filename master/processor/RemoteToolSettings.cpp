/*
 * Turns partial patches from the command server into changes of the processor's groove, key shift
 * and drum map records. A patch is laid over the current config field by field, so a field it
 * leaves out keeps its value. The two file-based commands do their disk work first and return on
 * failure before they touch the record. installRemoteToolSettings binds the handlers to the
 * dispatcher, and each answers with a RemoteAuditionResult that holds either an error text or ok
 * with an optional state object.
 */
#include "master/processor/RemoteToolSettings.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "app/settings/QuilloSettings.h"
#include "core/grooves/GrooveImport.h"
#include "core/grooves/GrooveLibrary.h"
#include "master/processor/MasterProcessor.h"

namespace quillo::loopback
{
namespace
{
using Server = LoopbackCommandServer;

// The groove and key shift patches answer with a void state; the two file-based commands pass an
// object that describes the outcome.
RemoteAuditionResult success (juce::var state = {})
{
    RemoteAuditionResult r;
    r.ok = true;
    r.state = state;
    return r;
}

RemoteAuditionResult setGroove (QuilloMasterProcessor& processor, const Server::GroovePatch& patch)
{
    // The lambda overwrites the config in place, so the copy taken first serves twice: as the
    // fallback for absent fields and as the base of the comparison. A patch that only repeats the
    // stored swing therefore returns false.
    const bool changed = processor.getToolConfigurations().changeGrooveConfig ([&patch] (QuilloMasterProcessor::GrooveConfig& next) {
        const auto current = next;
        next.enabled = patch.enabled.value_or (current.enabled);
        next.swing = patch.swing.value_or (current.swing);
        next.timing = patch.timing.value_or (current.timing);
        next.velocity = patch.velocity.value_or (current.velocity);
        next.random = patch.random.value_or (current.random);
        next.quantize = patch.quantize.value_or (current.quantize);
        return next.enabled != current.enabled || next.swing != current.swing || next.timing != current.timing
               || next.velocity != current.velocity || next.random != current.random || next.quantize != current.quantize;
    });
    // The counter moves only for a real difference, so a repeated patch succeeds without
    // announcing a change.
    if (changed)
        ++processor.grooveChangeCounter;
    return success();
}

RemoteAuditionResult setKeyShift (QuilloMasterProcessor& processor, const Server::KeyShiftPatch& patch)
{
    // Tested before any field is merged, so an unknown scale type refuses the whole patch and
    // nothing of it is stored.
    if (patch.scaleType && ! KeyShiftProcessor::isKnownScaleType (*patch.scaleType))
        return RemoteAuditionResult::failure ("unknown scaleType '" + *patch.scaleType + "'");
    auto& tools = processor.getToolConfigurations();
    const auto current = tools.getKeyShiftConfig();
    auto next = current;
    next.enabled = patch.enabled.value_or (current.enabled);
    next.algorithm = patch.algorithm.value_or (current.algorithm);
    // Passing a root also marks it as chosen. The flag is part of the comparison below, so the
    // first explicit choice counts as a change even when the root equals the current one.
    if (patch.targetRoot)
    {
        next.targetRoot = *patch.targetRoot;
        next.targetRootChosen = true;
    }
    next.scaleType = patch.scaleType.value_or (current.scaleType);
    next.foreignNotesMode = patch.foreignNotesMode.value_or (current.foreignNotesMode);
    next.transposeScaleMode = patch.transposeScaleMode.value_or (current.transposeScaleMode);
    // Nothing to store: the config is not set again and the counter stays as it is.
    if (next.enabled == current.enabled && next.algorithm == current.algorithm && next.targetRoot == current.targetRoot
        && next.scaleType == current.scaleType && next.foreignNotesMode == current.foreignNotesMode
        && next.transposeScaleMode == current.transposeScaleMode && next.targetRootChosen == current.targetRootChosen)
        return success();
    // The record refreshes the playing grid itself when the sound changed.
    tools.setKeyShiftConfig (next);
    // Raised after the store, so code that reacts to the new count finds the new config in place.
    ++processor.keyShiftChangeCounter;
    return success();
}

juce::File drumMappingsFolder()
{
    return PathProvider::forUser().getDrumMappingsFolder();
}

// Parses and builds the mapping file; an error text on failure.
juce::String loadMapping (const juce::File& file, DrumMapProcessor::DrumMapDataPtr& data, int& rowCount)
{
    const auto rows = DrumMapProcessor::Parser::parseCSV (file.loadFileAsString(), nullptr);
    if (rows.empty())
        return "drum mapping has no rows";
    // data is overwritten even when the build gives null, so a caller must drop it when an error
    // text comes back. rowCount is written only on success.
    data = DrumMapProcessor::Parser::buildData (rows);
    if (data == nullptr)
        return "could not load drum mapping";
    rowCount = (int) rows.size();
    return {};
}

// Compares by content, not by pointer: loading an unchanged file again makes a new object with
// equal rows, which counts as the same mapping. Two nulls are equal, one null is not.
bool sameMapping (const DrumMapProcessor::DrumMapDataPtr& a, const DrumMapProcessor::DrumMapDataPtr& b)
{
    if ((a == nullptr) != (b == nullptr))
        return false;
    return a == nullptr || a->rows == b->rows;
}

// Works in two ways: with a name it loads that file, without one it switches the mapping already
// selected on or off. Both meet in one comparison with the stored config.
RemoteAuditionResult drumMapSelect (QuilloMasterProcessor& processor, const Server::DrumMapSelectRequest& request)
{
    const auto current = processor.getDrumMapConfig();
    int rowCount = current.data != nullptr ? (int) current.data->rows.size() : 0;
    juce::String name = current.activeFile;
    auto data = current.data;
    // A request that names a mapping but says nothing about enabled switches the mapping on.
    bool enabled = request.enabled.value_or (true);

    if (request.name)
    {
        // The extension is optional and its case is ignored: " Kit.CSV " becomes "Kit" and then
        // "Kit.csv".
        auto base = request.name->trim();
        if (base.endsWithIgnoreCase (".csv"))
            base = base.dropLastCharacters (4);
        // An empty base gives an empty File with an empty path, so it ends in the same error as a
        // name without a file.
        const auto file = base.isEmpty() ? juce::File() : quillo::platform::plainChildFile (drumMappingsFolder(), base + ".csv");
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
            return RemoteAuditionResult::failure ("unknown drum mapping '" + *request.name + "'");
        const auto error = loadMapping (file, data, rowCount);
        if (error.isNotEmpty())
            return RemoteAuditionResult::failure (error);
        name = file.getFileName();
    }
    else
    {
        if (name.isEmpty())
            return RemoteAuditionResult::failure ("no drum mapping chosen; pass name");
        // The config can hold a file name without loaded data. The rows are then read now, even
        // for a request to disable, so that the row count and the stored data match the name.
        if (data == nullptr)
        {
            const auto file = quillo::platform::plainChildFile (drumMappingsFolder(), name);
            if (! file.existsAsFile())
                return RemoteAuditionResult::failure ("the selected drum mapping file is missing; pass name");
            const auto error = loadMapping (file, data, rowCount);
            if (error.isNotEmpty())
                return RemoteAuditionResult::failure (error);
        }
        // Precondition: a request without a name carries enabled, because the optional is read
        // here without a test.
        enabled = *request.enabled;
    }

    // The comparison runs against a config read after the file work, not against the copy taken at
    // the top.
    const auto stored = processor.getDrumMapConfig();
    const bool changed = stored.enabled != enabled || stored.activeFile != name || ! sameMapping (stored.data, data);
    // The browser's selection follows every named request that loaded, even when the record itself
    // stays the same.
    if (request.name)
        QuilloSettings().setBrowseDrumMapSelectedMapping (name);
    if (changed)
    {
        auto next = stored;
        next.enabled = enabled;
        next.octaveEquivalence = current.octaveEquivalence;
        next.activeFile = name;
        next.data = data;
        processor.setDrumMapConfig (next);
        ++processor.drumMapChangeCounter;
    }
    // The answer gives the values now in force, also when changed is false. The var takes over the
    // reference-counted object.
    auto* state = new juce::DynamicObject();
    state->setProperty ("changed", changed);
    state->setProperty ("enabled", enabled);
    state->setProperty ("mapping", name);
    state->setProperty ("row_count", rowCount);
    return success (juce::var (state));
}

// Converts a groove base into steps per bar for the reported bar count; a base outside 0 to 3
// counts as 24.
int stepsPerBar (int base)
{
    switch (base)
    {
        case 0: return 8;
        case 1: return 16;
        case 2: return 12;
        case 3: return 32;
        default: return 24;
    }
}

// Reads the groove on the base currently set, saves it as a user preset and only then makes it the
// active groove.
RemoteAuditionResult grooveFromFile (QuilloMasterProcessor& processor, const juce::File& file)
{
    auto& tools = processor.getToolConfigurations();
    auto config = tools.getGrooveConfig();
    const auto grooveTemplate = extractGrooveFromDonorFile (file, (GrooveBase) config.base);
    if (! grooveTemplate.isUsable())
        return RemoteAuditionResult::failure ("no groove found in this file");

    // The new preset takes the current amounts, seed and lane strengths with it; the enabled state
    // is not part of them.
    GrooveSettings settings;
    settings.swing = config.swing;
    settings.timing = config.timing;
    settings.velocity = config.velocity;
    settings.random = config.random;
    settings.quantize = config.quantize;
    settings.base = config.base;
    settings.seed = config.seed;
    settings.laneStrength = config.laneStrength;
    // Both spellings of the extension share one kind: "Beat.MIDI" gives "midi" and then "mid".
    auto kind = file.getFileExtension().removeCharacters (".").toLowerCase();
    if (kind == "midi")
        kind = "mid";
    const auto name = file.getFileNameWithoutExtension();
    GrooveLibrary library (PathProvider::forUser().dataFolder.getChildFile ("grooves"));
    const auto entry = library.addUserGroove (grooveTemplate, name, kind, settings);
    // An entry without a file means the preset was not saved. Returning here leaves the active
    // groove as it was.
    if (entry.file == juce::File())
    {
        QuilloLog::write ("MCP groove_from_file: addUserGroove write failed name=" + name);
        return RemoteAuditionResult::failure ("could not save groove preset");
    }

    // Only the template and the enabled flag differ from the config read above. There is no
    // comparison, so each successful import stores the config and raises the counter.
    config.grooveTemplate = grooveTemplate;
    config.enabled = true;
    tools.setGrooveConfig (config);
    tools.setGroovePresetIdentity (entry.name, entry.file.getFullPathName());
    ++processor.grooveChangeCounter;

    auto* state = new juce::DynamicObject();
    state->setProperty ("preset_name", entry.name);
    // The cast keeps part bars: 24 steps on base 1 give 24 / 16 = 1.5 bars.
    state->setProperty ("bars", (double) grooveTemplate.lengthSteps / stepsPerBar (config.base));
    state->setProperty ("steps", grooveTemplate.lengthSteps);
    state->setProperty ("enabled", true);
    return success (juce::var (state));
}
} // namespace

void installRemoteToolSettings (LoopbackCommandServer::Dispatches& d, QuilloMasterProcessor& processor)
{
    // The lambdas copy this pointer, so each call works on the live processor and reads its state
    // at that moment.
    auto* p = &processor;
    d.setGroove = [p] (const Server::GroovePatch& patch) { return setGroove (*p, patch); };
    d.setKeyShift = [p] (const Server::KeyShiftPatch& patch) { return setKeyShift (*p, patch); };
    d.drumMapSelect = [p] (const Server::DrumMapSelectRequest& request) { return drumMapSelect (*p, request); };
    d.grooveFromFile = [p] (const juce::File& file) { return grooveFromFile (*p, file); };
}
} // namespace quillo::loopback
