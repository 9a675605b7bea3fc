/*
 * Lets a file be written under a hidden name beside its target and moved into place when complete.
 * A Staged picks the name, its user fills the file, and replaceTarget or place moves it; the
 * destructor deletes what is still under the staged name. Each name records the writing process,
 * so removeLeftovers can tell files of ended processes from those still being written.
 * besideTarget and writerEnded must therefore agree on the name's layout.
 */
#include "app/paths/TemporaryFiles.h"

#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/platform/ProcessInfo.h"
#include "app/platform/RandomBytes.h"
#include "app/text/Utf8Text.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

namespace quillo::TemporaryFiles
{
const char* const stagedExtension = ".quillo-tmp";

namespace
{
constexpr int labelCharacters = 40;
const char* const renameMarker = ".quillo-rename-";

// One hook for the whole process, run on the staged file just before it is moved; null means none.
std::atomic<Staged::PlaceHook> placeHook { nullptr };

bool allOf (const juce::String& text, const char* characters)
{
    // containsOnly accepts an empty text, so without the first test a name with a missing number
    // would pass.
    return text.isNotEmpty() && text.containsOnly (characters);
}

// This process as a staged name writes it; the start time tells a later process
// that reuses the id from this one.
const juce::String& ownerText()
{
    // Worked out once per process, as neither the id nor the start time changes while it runs.
    static const juce::String text = [] {
        const auto pid = platform::currentProcessId();
        return juce::String (pid) + "-" + juce::String::toHexString ((juce::int64) platform::processStartTimeMicros (pid));
    }();
    return text;
}

// Whether a staged name's writer has ended; false for a name that is not a staged one.
bool writerEnded (const juce::String& name)
{
    if (! name.startsWithChar ('.') || ! name.endsWith (stagedExtension))
        return false;
    // Taken apart from the end, so dots in the label do no harm.
    // ".a.mid.412-5f3a.0123456789abcdef.quillo-tmp" gives the random part "0123456789abcdef", the
    // owner "412-5f3a", the id 412 and the start 5f3a in hexadecimal.
    const auto stem = name.dropLastCharacters ((int) std::strlen (stagedExtension));
    const auto random = stem.fromLastOccurrenceOf (".", false, false);
    const auto owner = stem.upToLastOccurrenceOf (".", false, false).fromLastOccurrenceOf (".", false, false);
    const auto pidText = owner.upToFirstOccurrenceOf ("-", false, false);
    const auto startText = owner.fromFirstOccurrenceOf ("-", false, false);
    // The 16 digits are the 8 random bytes besideTarget writes; a change to that count has to be
    // made in both places.
    if (random.length() != 16 || ! allOf (random, "0123456789abcdef") || ! allOf (pidText, "0123456789")
        || ! allOf (startText, "0123456789abcdef"))
        return false;

    const auto pid = pidText.getIntValue();
    if (! platform::isProcessAlive (pid))
        return true;
    // Alive under that id, but a later process when its start differs.
    const auto recorded = (std::int64_t) startText.getHexValue64();
    const auto now = platform::processStartTimeMicros (pid);
    // A zero on either side decides nothing, and the file is then kept, since its writer may still
    // be running.
    return recorded != 0 && now != 0 && recorded != now;
}

bool isEarlierExportStage (const juce::String& name)
{
    if (! name.startsWithChar ('.') || ! name.endsWith (".qlwtmp.mid"))
        return false;
    // Leaves out the leading dot and the 11 characters of the suffix.
    const auto uuid = name.substring (1, name.length() - 11);
    if (uuid.length() != 36)
        return false;
    // Hyphens must stand at the four places of the usual 8-4-4-4-12 grouping, with hexadecimal
    // digits of either case elsewhere.
    for (int i = 0; i < 36; ++i)
        if ((i == 8 || i == 13 || i == 18 || i == 23) ? uuid[i] != '-' : juce::CharacterFunctions::getHexDigitValue (uuid[i]) < 0)
            return false;
    return true;
}
} // namespace

juce::File besideTarget (const juce::File& target)
{
    std::uint8_t bytes[8] = {};
    platform::fillRandomBytes (bytes, sizeof (bytes));
    // The label only helps a reader recognise the file. Cutting it limits the length of the whole
    // name, and the random part keeps two long names with the same beginning apart.
    auto label = target.getFileName().substring (0, labelCharacters);
    if (label.isEmpty())
        label = "file";
    // Appended, not resolved: the name is plain whatever the target's name holds.
    return platform::plainChildFile (target.getParentDirectory(),
                                     "." + label + "." + ownerText() + "." + juce::String::toHexString (bytes, (int) sizeof (bytes), 0)
                                         + stagedExtension);
}

juce::String renameName (const juce::String& fileName, int block, std::int64_t position)
{
    // For "a.mid", block 2 and position 15 this gives "a.mid.quillo-rename-2-15". isTemporaryName
    // accepts digits only, so a negative number would not be recognised.
    return fileName + renameMarker + juce::String (block) + "-" + juce::String (position);
}

bool isTemporaryName (const juce::String& fileName)
{
    if (fileName.endsWith (stagedExtension) || isEarlierExportStage (fileName))
        return true;
    const auto marker = fileName.lastIndexOf (renameMarker);
    // -1 means there is no marker, and 0 means no file name stands before it; neither is a rename
    // name.
    if (marker <= 0)
        return false;
    // "2-15" splits into "2" and "15"; a lone "2" leaves the second part empty and is refused.
    const auto numbers = fileName.substring (marker + (int) std::strlen (renameMarker));
    return allOf (numbers.upToFirstOccurrenceOf ("-", false, false), "0123456789")
           && allOf (numbers.fromFirstOccurrenceOf ("-", false, false), "0123456789");
}

void removeLeftovers (const juce::File& folder)
{
    static std::mutex mutex;
    static std::set<juce::String> swept;
    const auto path = folder.getFullPathName();
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (path.isEmpty() || swept.count (path) > 0)
            return;
        // Entered before the folder is read, so a second thread skips it instead of sweeping too,
        // and the lock is not held during the disk work. That thread may go on before the sweep
        // has finished.
        swept.insert (path);
    }
    bool opened = false;
    for (const auto& entry : platform::readFolder (path.toStdString(), &opened))
    {
        // A name that is not valid UTF-8 might not lead back to the same file after conversion, so
        // it is left alone.
        if (entry.isDirectory || ! text::isValidUtf8 (entry.name.data(), entry.name.size()))
            continue;
        const auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
        if (writerEnded (name))
            folder.getChildFile (name).deleteFile();
    }
    if (! opened)
    {
        // A folder that cannot be read yet (not made, a volume asleep) is tried again.
        const std::lock_guard<std::mutex> lock (mutex);
        swept.erase (path);
    }
}

Staged::Staged (const juce::File& targetFile) : target (targetFile)
{
    // Scans the folder only for the first Staged this process makes there; later ones return at
    // once from the list of swept paths.
    removeLeftovers (target.getParentDirectory());
    file = besideTarget (target);
}

Staged::~Staged()
{
    // After a successful rename nothing is left under this name; otherwise this removes the
    // unfinished or unplaced file.
    file.deleteFile();
}

bool Staged::replaceTarget()
{
    // The staged file is in the target's own folder, which lets a rename do the work without
    // copying data.
    return place ([this] (const juce::File& staged) { return platform::renameReplacing (staged, target); });
}

bool Staged::place (const std::function<bool (const juce::File& staged)>& move)
{
    // Loaded once into a local, so a hook cleared by another thread between the test and the call
    // cannot turn it into a null call.
    if (auto* hook = placeHook.load())
        hook (file);
    return move (file);
}

void Staged::setPlaceHook (PlaceHook hook)
{
    placeHook.store (hook);
}
} // namespace quillo::TemporaryFiles
