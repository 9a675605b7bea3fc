/*
 * Reads the shared request values, seeds each variant's engine and turns exceptions into failed
 * results. The two guards differ in reach: guarded() wraps a whole run and gives up all its
 * results, while guardedVariant() gives up only the variant it wraps.
 */
#include "core/algorithms/NeuralRun.h"

#include "app/json/FiniteNumber.h"
#include "app/log/QuilloLog.h"

namespace NeuralRun
{
int variantCount (const juce::var& params)
{
    // The limit is applied last, so a count of 0 becomes 1 and 20 becomes 8.
    if (auto* object = params.getDynamicObject(); object != nullptr && object->hasProperty ("count"))
        return juce::jlimit (1, 8, quillo::json::wholeNumberOr (object->getProperty ("count"), 3));
    return 3;
}

double temperature (const juce::var& params, double fallback)
{
    // Only a missing key gives the fallback, which is returned unclamped. Text without a number
    // converts to 0 and so gives 0.5.
    if (auto* object = params.getDynamicObject(); object != nullptr && object->hasProperty ("temperature"))
        return juce::jlimit (0.5, 1.5, (double) object->getProperty ("temperature"));
    return fallback;
}

std::mt19937 variantEngine (uint64_t seed, int variant)
{
    // Variant 1 uses the seed's low half itself. Both terms are unsigned, so 0xFFFFFFFF with
    // variant 2 wraps to 0.
    return std::mt19937 ((uint32_t) seed + (uint32_t) (variant - 1));
}

BaseAlgorithm::Result succeeded (const juce::String& label, const juce::File& output)
{
    BaseAlgorithm::Result result;
    result.outputPath = output.getFullPathName();
    result.variantLabel = label;
    result.success = true;
    return result;
}

BaseAlgorithm::Result failed (const juce::String& label, const juce::String& error)
{
    BaseAlgorithm::Result result;
    result.variantLabel = label;
    result.success = false;
    result.error = error;
    return result;
}

juce::String messageOf (const std::exception& e)
{
    // Reads the message bytes as UTF-8, so accented file names in it survive.
    return juce::String (juce::CharPointer_UTF8 (e.what()));
}

std::vector<BaseAlgorithm::Result> guarded (const juce::String& logName, const juce::String& tag,
                                            const std::function<std::vector<BaseAlgorithm::Result>()>& generate)
{
    try
    {
        return generate();
    }
    catch (const std::exception& e)
    {
        const auto error = tag + " failed: " + messageOf (e);
        QuilloLog::write (logName + ": " + error);
        return { failed ("var1", error) };
    }
}

BaseAlgorithm::Result guardedVariant (const juce::String& logName, const juce::String& tag, int variant,
                                      const std::function<BaseAlgorithm::Result()>& generate)
{
    try
    {
        return generate();
    }
    catch (const std::exception& e)
    {
        const auto error = tag + " variant " + juce::String (variant) + " failed: " + messageOf (e);
        QuilloLog::write (logName + ": " + error);
        return failed ("var" + juce::String (variant), error);
    }
}
} // namespace NeuralRun
