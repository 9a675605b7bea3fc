/*
 * Turns a parameter object into one engine request and runs it. readRequest() checks keys, then
 * types, then that exactly one of style or rework is chosen, and stops at the first error.
 * process() touches the source only after that, then prepares it, picks a free output name and
 * lets the engine write. The outcome comes back as a single result, also on failure.
 */
#include "core/algorithms/RhythmTransformAlgorithm.h"

#include "core/algorithms/StrictParameters.h"
#include "core/rhythm/RhythmStyleLibrary.h"

#include <algorithm>

namespace
{
// Gives the address of the library's own entry, not a copy, so the list must outlive the request
// that holds it. The match is exact, and null means an unknown id.
const RhythmStyleFamily* findFamily (const juce::String& id)
{
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        if (family.id == id)
            return &family;
    return nullptr;
}

const ReworkTransforms::ReworkSpec* findRework (const juce::String& id)
{
    for (const auto& rework : ReworkTransforms::allReworks())
        if (rework.id == id)
            return &rework;
    return nullptr;
}
} // namespace

juce::String RhythmTransformAlgorithm::readRequest (const juce::var& parameters, RhythmTransformRun::Request& request)
{
    // Must come first: it also proves that the value is an object, which the unchecked pointer
    // used by has() and get() relies on.
    if (const auto error = StrictParameters::checkKeys (parameters, { "family", "pattern", "rework", "amount", "keepGhosts", "protectAccents" });
        error.isNotEmpty())
        return error;
    const auto* object = parameters.getDynamicObject();
    const auto has = [object] (const char* key) { return object->hasProperty (key); };
    const auto get = [object] (const char* key) { return object->getProperty (key); };

    // These settings are assigned before any choice is read, so options the caller leaves out have
    // fixed values. The two flags below are the only options a parameter can change.
    request.options.keepGhosts = true;
    request.options.protectAccents = false;
    request.options.renderCompanions = true;
    request.options.keepSource = false;
    request.amount = 0;
    request.companionsOnly = false;
    request.outputChannel = 10;

    for (const auto* key : { "keepGhosts", "protectAccents" })
        if (has (key))
        {
            // No conversion is made: 1 or "true" is refused, not taken as true.
            if (! get (key).isBool())
                return juce::String (key) + " must be a bool";
            (juce::String (key) == "keepGhosts" ? request.options.keepGhosts : request.options.protectAccents) = (bool) get (key);
        }

    // Either key alone counts as a style request, so a lone "pattern" gets the message that both
    // are required and not the one about selecting nothing.
    const bool style = has ("family") || has ("pattern");
    const bool rework = has ("rework");
    if (style && rework)
        return "Parameters must select either family/pattern or rework, not both";
    if (! style && ! rework)
        return "Parameters must select family/pattern or rework";

    if (style)
    {
        if (! has ("family") || ! has ("pattern"))
            return "Style parameters require both family and pattern";
        if (has ("amount"))
            return "amount is only valid with rework";
        if (! get ("family").isString())
            return "family must be a string";
        if (! get ("pattern").isString())
            return "pattern must be a string";
        const auto familyId = get ("family").toString();
        const auto patternId = get ("pattern").toString();
        request.family = findFamily (familyId);
        if (request.family == nullptr)
            return "Unknown family: " + familyId;
        // The lookup takes both ids, so a pattern is found only within the family named with it.
        request.pattern = RhythmStyleLibrary::find (familyId, patternId);
        if (request.pattern == nullptr)
            return "Unknown pattern: " + patternId;
        return {};
    }

    if (! get ("rework").isString())
        return "rework must be a string";
    const auto reworkId = get ("rework").toString();
    request.rework = findRework (reworkId);
    if (request.rework == nullptr)
        return "Unknown rework: " + reworkId;

    // Tests as false for a rework that takes no amount; otherwise it holds the inclusive range.
    const auto& parameter = request.rework->parameter;
    if (! has ("amount"))
    {
        if (parameter)
            return "Missing amount for rework: " + reworkId;
        return {};
    }
    // The type is checked even where the rework has no range of its own, so "50" as text fails for
    // every rework.
    if (! StrictParameters::isInt32 (get ("amount")))
        return "amount must be an int";
    const auto amount = (int) get ("amount");
    if (parameter)
    {
        // A declared range is strict: a value outside it is an error and is not moved to the
        // nearest limit.
        if (amount < parameter->min || amount > parameter->max)
            return "amount is out of range for rework: " + reworkId;
        request.amount = amount;
    }
    else
    {
        // Without a declared range the value is held to 0..100 instead, so 150 is passed on as
        // 100.
        request.amount = std::clamp (amount, 0, 100);
    }
    return {};
}

std::vector<BaseAlgorithm::Result> RhythmTransformAlgorithm::process (const juce::File& source, const juce::File& outputFolder,
                                                                      const Parameters& parameters)
{
    Result result;
    RhythmTransformRun::Request request;
    if (const auto error = readRequest (parameters.params, request); error.isNotEmpty())
    {
        result.error = error;
        return { result };
    }

    // A source that did not prepare skips the name check below and goes on to apply(), whose
    // status and error then fill the result.
    const auto prepared = RhythmTransformRun::prepare (source);
    const auto target = createOutputFile (outputFolder, source.getFileName(), getFileTag(), RhythmTransformRun::variantLabelFor (request), {});
    // A name that is still taken after "_99" belongs to another file, and so does one
    // another writer takes meanwhile: the engine never replaces it.
    if (prepared.ok && target.exists())
    {
        result.variantLabel = RhythmTransformRun::variantLabelFor (request);
        result.error = "Cannot create output file";
        return { result };
    }

    const auto run = RhythmTransformRun::apply (prepared, request, target, RhythmTransformRun::Existing::neverReplace);
    result.outputPath = run.written ? run.outputFile.getFullPathName() : juce::String();
    result.variantLabel = run.variantLabel;
    result.success = run.written;
    result.error = run.error;
    // Independent of success, which follows whether a file was written: any status other than Ok
    // sets this flag.
    result.isNoop = run.status != RhythmTransformRun::Status::Ok;
    return { result };
}
