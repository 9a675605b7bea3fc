#include "tests/library/scan/ScanWriterTestSupport.h"

#include "app/platform/FileTimes.h"
#include "tests/support/MidiFileBuilder.h"

namespace quillo::test
{
juce::File writeScanMidi (const juce::File& file, int notes)
{
    std::vector<TestNote> track;
    for (int i = 0; i < notes; ++i)
        track.push_back ({ 60 + (i % 12), i * 480, 240, 100 });
    return MidiFileBuilder().tempo (120.0).notes (0, track).writeTo (file);
}

MidiFileWrite scanRecordFor (const juce::File& file, std::int64_t folderId, const juce::File& root)
{
    MidiFileWrite record;
    record.fileName = file.getFileName();
    record.filePath = file.getFullPathName();
    record.relativePath = file.getRelativePathFrom (root);
    record.key = "C";
    record.watchedFolderId = folderId;
    record.duration = 2.0;
    record.tempo = 120;
    record.noteCount = 2;
    record.trackCount = 1;
    record.fileSize = file.getSize();
    record.lastModified = quillo::platform::modificationTimeMs (file);
    record.timeSignature = "4/4";
    record.midiClassification = "melody";
    record.instrumentsData = "Piano";
    record.fingerprint.version = 2;
    record.fingerprint.melodyIntervals = { 2, 2 };
    record.fingerprint.rhythmOnsets = { 0.0f, 1.0f };
    record.galaxyVector.version = 2;
    record.galaxyVector.vector.assign (58, 0.5f);
    record.galaxyVector.quality = 1;
    record.hasGalaxyVector = true;
    return record;
}

juce::File freshScanFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scan-writer").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace quillo::test
