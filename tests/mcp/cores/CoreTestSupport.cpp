/*
 * Writes small MIDI files with fixed, repeatable content, lists what a folder holds afterwards,
 * and supplies a fake variation algorithm. The fake builds its outputs with the tagged writer, so
 * its seed and variant index decide whether two outputs have equal bytes.
 */
#include "tests/mcp/cores/CoreTestSupport.h"

#include "app/paths/TemporaryFiles.h"
#include "core/algorithms/AlgorithmManager.h"
#include "tests/support/MidiFileBuilder.h"

#include <stdexcept>

namespace quillo::test
{
juce::File writeMelody (const juce::File& file, int pitchShift)
{
    std::vector<TestNote> notes;
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ 60 + pitchShift + (i * 2) % 12, i * 240, 200, 90 });
    return MidiFileBuilder().tempo (120.0).timeSignature (4, 4).notes (0, notes, "Lead").writeTo (file);
}

juce::File writeTagged (const juce::File& file, uint32_t tag)
{
    std::vector<TestNote> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back ({ 60 + i, i * 480, 400, 90 });
    // Tag 1234 gives pitch 20 + 34 = 54 and velocity 1 + 12 = 13. Velocity starts at 1 because a
    // note-on with velocity 0 means note-off. Tags repeat after 100 * 126 = 12600 values.
    notes.push_back ({ 20 + (int) (tag % 100), 1920, 100, 1 + (int) ((tag / 100) % 126) });
    return MidiFileBuilder().tempo (120.0).notes (0, notes, "Tagged").writeTo (file);
}

juce::File writeDrumGroove (const juce::File& file, int ticksPerQuarter)
{
    std::vector<TestNote> notes;
    for (int step = 0; step < 64; ++step)
    {
        // Ticks do not scale with the resolution: 64 steps of 120 fill four bars at 480 ticks per
        // quarter but only two at 960.
        const int tick = step * 120;
        notes.push_back ({ 42, tick, 60, 70 });
        if (step % 8 == 0)
            notes.push_back ({ 36, tick, 60, 110 });
        if (step % 8 == 4)
            notes.push_back ({ 38, tick, 60, 100 });
    }
    return MidiFileBuilder().ticksPerQuarter (ticksPerQuarter).tempo (100.0).timeSignature (4, 4).notes (9, notes, "Drums").writeTo (file);
}

juce::StringArray publishLeftovers (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (quillo::TemporaryFiles::isTemporaryName (file.getFileName()) || file.getFileName().endsWith (".qlwprobe"))
            names.add (file.getFileName());
    return names;
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add (file.getFileName());
    // The sort is case-sensitive, so upper-case names come before lower-case ones.
    names.sort (false);
    return names;
}

std::vector<BaseAlgorithm::Result> FakeVariantAlgorithm::process (const juce::File&, const juce::File& outputFolder,
                                                                  const Parameters& parameters)
{
    // Counted before the throw, so failed runs are included.
    if (spec.runs != nullptr)
        ++*spec.runs;
    if (spec.throws)
        throw std::runtime_error ("boom");

    std::vector<Result> results;
    for (int i = 0; i < spec.variants; ++i)
    {
        const auto file = outputFolder.getChildFile ("fake_" + juce::String (i) + ".mid");
        // Seed 2, variant 3 gives tag 35. The factor 16 keeps neighbouring seeds apart for up to
        // 16 variants.
        writeTagged (file, spec.constant ? 0u : (uint32_t) (parameters.seed * 16 + (uint64_t) i));
        results.push_back ({ file.getFullPathName(), "var " + juce::String (i), true, {}, spec.allNoop });
    }
    return results;
}

mcp::AlgorithmManagerFactory fakeAlgorithms (const juce::String& id, FakeAlgorithmSpec spec)
{
    // Each call builds a fresh manager from the captured copy of the spec, but the runs pointer is
    // shared by all of them, so the counter must outlive the factory and its managers.
    return [id, spec]
    {
        auto manager = std::make_unique<AlgorithmManager>();
        manager->registerExternalAlgorithm (id, std::make_unique<FakeVariantAlgorithm> (spec));
        return manager;
    };
}
} // namespace quillo::test
