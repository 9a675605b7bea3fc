/*
 * Copies the synthetic library's database into a subfolder and fills the copy with one random
 * vector and one fingerprint per file id. All of it happens in the initialiser of a static, so it
 * runs once per process, and a failure is kept as an empty file that later calls return without a
 * new try. Asking for the database file goes through the folder function, so either call can be
 * the first.
 */
#include "bench/library/AnalysedLibrary.h"

#include "bench/library/SyntheticLibrary.h"
#include "library/db/QuilloDatabase.h"
#include "library/galaxy/GalaxyRows.h"

#include <random>

namespace quillo::bench
{
juce::File analysedDataFolder()
{
    static const juce::File folder = []
    {
        const auto& library = SyntheticLibrary::get();
        if (! library.ready)
            return juce::File();
        const auto dataFolder = library.folder.getChildFile ("with-vectors"); // removed with the library
        // The copy keeps the path it had relative to the library's folder; analysedLibraryFile()
        // builds the same path again to find it.
        const auto copy = dataFolder.getChildFile (library.file.getRelativePathFrom (library.folder));
        if (! copy.getParentDirectory().createDirectory() || ! library.file.copyFileTo (copy))
            return juce::File();
        QuilloDatabase db;
        // One transaction around all the rows, since a commit per row would cost far more time.
        if (! db.open (copy) || ! db.execute ("BEGIN"))
            return juce::File();
        // A fixed seed, so that runs of the same build store the same values.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::uniform_int_distribution<int> step (-7, 7), degree (0, 11);
        LibraryBrowse::GalaxyVectorRecord record;
        record.version = 2;
        record.vector.resize (58);
        LibraryBrowse::GalaxyFingerprint print;
        print.melodyIntervals.resize (32);
        print.rhythmOnsets.resize (32);
        print.chordDegrees.resize (8);
        print.chordCount = 8;
        // The ids are counted from 1 to files, not read from the copy, so the library's ids must
        // run without gaps. The two records are reused, and each pass overwrites all their values.
        for (juce::int64 id = 1; id <= SyntheticLibrary::files; ++id)
        {
            record.fileId = print.fileId = id;
            for (auto& v : record.vector)
                v = value (random);
            for (auto& interval : print.melodyIntervals)
                interval = (std::int8_t) step (random);
            // Only 240, 480, 720 or 960 come out: a draw of 5 gives 1 + 5 % 4 = 2, so 480.
            for (auto& onset : print.rhythmOnsets)
                onset = 240.0f * (float) (1 + degree (random) % 4);
            for (auto& d : print.chordDegrees)
                d = (std::int8_t) degree (random);
            if (! GalaxyRows::storeGalaxyVector (db, record) || ! GalaxyRows::storeFingerprint (db, print))
                return juce::File();
        }
        // The folder is handed out only after the commit succeeded, so callers never get a
        // half-filled copy.
        return db.execute ("COMMIT") ? dataFolder : juce::File();
    }();
    return folder;
}

juce::File analysedLibraryFile()
{
    const auto& library = SyntheticLibrary::get();
    const auto folder = analysedDataFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (library.file.getRelativePathFrom (library.folder));
}
} // namespace quillo::bench
