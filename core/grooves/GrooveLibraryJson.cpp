// The groove preset file format of GrooveLibrary.
#include "core/grooves/GrooveLibrary.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A missing key gives the fallback, a whole number out of range the nearest limit: swing 150 reads
// as 100.
int clampedSetting (const juce::var& config, const char* key, int fallback, int lo, int hi)
{
    const auto* object = config.getDynamicObject();
    if (object == nullptr || ! object->hasProperty (key))
        return fallback;
    // A number no 64-bit integer holds (1e300) is no setting: the default stays.
    const auto number = quillo::json::wholeNumber<juce::int64> (config[key]);
    // Clamped while still 64 bits wide, so 5000000000 becomes hi and does not wrap in the cast to
    // int.
    return number ? (int) std::clamp<juce::int64> (*number, lo, hi) : fallback;
}

// Lane keys are note numbers in decimal: "0".."127".
int laneOfKey (const juce::String& key)
{
    // -1 stands for a key that names no lane; settingsFromVar skips it.
    if (key.isEmpty() || ! key.containsOnly ("0123456789"))
        return -1;
    int lane = 0;
    for (auto p = key.getCharPointer(); ! p.isEmpty();)
    {
        // The limit is tested after each digit, so a long run of digits cannot overflow: "128"
        // grows to 12, then 128, and is refused. Leading zeros pass, "007" being lane 7.
        lane = lane * 10 + (int) (p.getAndAdvance() - '0');
        if (lane > 127)
            return -1;
    }
    return lane;
}

double finiteOr (double value, double fallback)
{
    return std::isfinite (value) ? value : fallback;
}

juce::var configToVar (const GrooveSettings& settings)
{
    auto* config = new juce::DynamicObject();
    config->setProperty ("swing", settings.swing);
    config->setProperty ("timing", settings.timing);
    config->setProperty ("velocity", settings.velocity);
    config->setProperty ("random", settings.random);
    config->setProperty ("quantize", settings.quantize);
    config->setProperty ("base", settings.base);
    config->setProperty ("seed", (juce::int64) settings.seed);

    auto* lanes = new juce::DynamicObject();
    // Only lanes that differ from 100 are written. The reader leaves lanes without a key at the
    // GrooveSettings defaults, so those defaults and this 100 belong together.
    for (int lane = 0; lane < 128; ++lane)
        if (settings.laneStrength[(size_t) lane] != 100)
            lanes->setProperty (juce::String (lane), (int) settings.laneStrength[(size_t) lane]);
    // The var takes ownership before the test below, so the object is freed even when it is empty
    // and goes unused.
    const juce::var lanesVar (lanes);
    if (! lanes->getProperties().isEmpty())
        config->setProperty ("laneStrength", lanesVar);
    return juce::var (config);
}
} // namespace

juce::String GrooveLibrary::templateToJsonString (const GrooveTemplate& grooveTemplate, const juce::String& name, const juce::String& sourceExt)
{
    juce::Array<juce::var> steps;
    // A step is known only by its place in the array, so the order written here is the order
    // templateFromVar reads.
    for (const auto& step : grooveTemplate.steps)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("offset", step.offset);
        object->setProperty ("vel", (double) step.vel);
        steps.add (juce::var (object));
    }

    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("sourceExt", sourceExt);
    object->setProperty ("base", (int) grooveTemplate.base);
    object->setProperty ("lengthSteps", grooveTemplate.lengthSteps);
    object->setProperty ("steps", steps);
    return quillo::JsonFile::toText (juce::var (object));
}

// Takes the template's own text, parses it back and adds "config", so a preset is the template
// form plus one key and templateFromVar reads both. Empty text means failure; addUserGroove and
// renameUserGroove check for it before they write.
juce::String GrooveLibrary::presetToJsonString (const GrooveTemplate& grooveTemplate, const GrooveSettings& settings,
                                                const juce::String& name, const juce::String& sourceExt)
{
    auto preset = quillo::json::parse (templateToJsonString (grooveTemplate, name, sourceExt));
    auto* object = preset.getDynamicObject();
    if (object == nullptr)
        return {};
    object->setProperty ("config", configToVar (settings));
    return quillo::JsonFile::toText (preset);
}

// Accepts whatever can be read and reports no error; callers judge the result with isUsable, as
// reloadUserGrooves does.
GrooveTemplate GrooveLibrary::templateFromVar (const juce::var& json)
{
    GrooveTemplate grooveTemplate;
    const auto* object = json.getDynamicObject();
    if (object == nullptr)
        return grooveTemplate;

    // A missing base reads as 1, Sixteenth, but a number out of range goes to the nearest end: 9
    // becomes 4, SixteenthTriplet.
    grooveTemplate.base = (GrooveBase) clampedSetting (json, "base", 1, 0, 4);
    grooveTemplate.lengthSteps = clampedSetting (json, "lengthSteps", 0, 0, std::numeric_limits<int>::max());

    if (const auto* steps = json["steps"].getArray())
    {
        for (const auto& item : *steps)
        {
            GrooveTemplate::Step step;
            if (item.getDynamicObject() != nullptr)
            {
                // Values a file cannot mean (infinite, not a number) read as the defaults.
                step.offset = finiteOr ((double) item["offset"], 0.0);
                // A missing value has to be caught here, because a void var converts to 0 and the
                // step would lose its velocity. A missing offset may convert, as 0 is its default.
                const auto& vel = item["vel"];
                step.vel = vel.isVoid() ? 1.0f : (float) finiteOr ((double) vel, 1.0);
            }
            // An item that is no object still adds a default step, so the steps after it keep
            // their positions.
            grooveTemplate.steps.push_back (step);
        }
    }
    return grooveTemplate;
}

// Starts from the defaults and replaces them key by key, so a bad value costs only its own
// setting. Text without "config", such as the plain template form, gives the defaults throughout.
GrooveSettings GrooveLibrary::settingsFromVar (const juce::var& config)
{
    GrooveSettings settings;
    const auto* object = config.getDynamicObject();
    if (object == nullptr)
        return settings;

    settings.swing = clampedSetting (config, "swing", settings.swing, 0, 100);
    settings.timing = clampedSetting (config, "timing", settings.timing, 0, 130);
    settings.velocity = clampedSetting (config, "velocity", settings.velocity, 0, 100);
    settings.random = clampedSetting (config, "random", settings.random, 0, 100);
    settings.quantize = clampedSetting (config, "quantize", settings.quantize, 0, 100);
    settings.base = clampedSetting (config, "base", settings.base, 0, 4);
    // The seed is not clamped: any whole number that fits 64 bits is accepted, and other values
    // leave the default.
    if (object->hasProperty ("seed") && ! config["seed"].isVoid())
        settings.seed = (int64_t) quillo::json::wholeNumberOr (config["seed"], (juce::int64) settings.seed);

    if (auto* lanes = config["laneStrength"].getDynamicObject())
    {
        for (const auto& property : lanes->getProperties())
        {
            const auto lane = laneOfKey (property.name.toString());
            // Fractions and text are ignored. The clamp comes before the cast to uint8_t, where
            // 300 would wrap to 44; here it becomes 100.
            if (lane >= 0 && (property.value.isInt() || property.value.isInt64()))
                settings.laneStrength[(size_t) lane] = (uint8_t) std::clamp<juce::int64> ((juce::int64) property.value, 0, 100);
        }
    }
    return settings;
}

// Does not touch the disk: the file serves as the fallback for the name and is stored in the
// entry. Text that is no JSON object gives a default entry with no file.
GrooveEntry GrooveLibrary::entryFromJsonString (const juce::String& text, const juce::File& file)
{
    GrooveEntry entry;
    const auto json = quillo::json::parse (text);
    if (json.getDynamicObject() == nullptr)
        return entry;

    // The name inside the text wins over the file name, which may have lost characters or gained a
    // number.
    entry.name = json["name"].toString();
    if (entry.name.isEmpty())
        entry.name = file.getFileNameWithoutExtension();
    entry.sourceExt = json["sourceExt"].toString();
    entry.grooveTemplate = templateFromVar (json);
    entry.settings = settingsFromVar (json["config"]);
    entry.isFactory = false;
    entry.file = file;
    return entry;
}
