/*
 * Copies a finished MIDI file into a caller's folder so that a final name appears only once its
 * content has been checked. A caller gets the folder from prepareOutDir and the content hash from
 * hashFileHex, then hands both to publishAtomic. That takes the folder's lock, stages a copy,
 * validates and hashes the copy, and lets placeStage rename it to the wanted name, find an
 * identical file there, or deal with a clash. The link walks compare resolved paths, so the
 * watched roots must be resolved as well.
 */
#include "mcp/cores/FileExportUtil.h"

#include "app/locks/NamedLock.h"
#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"
#include "app/platform/RandomBytes.h"
#include "app/platform/ResolvedPath.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "mcp/cores/MidiReadable.h"

#include <cstring>

namespace quillo::mcp
{
namespace
{
// The standard 64-bit FNV-1a parameters. Lock names are built from this hash, so processes using
// different values would not meet on the same lock.
constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;
// readChunk asks for this many bytes, so a buffer handed to it must be at least this large.
constexpr int chunkBytes = 65536;
constexpr int publishLockTimeoutMs = 10000;
constexpr int altNameAttempts = 32;

// Takes the running hash as input, so a file hashed chunk by chunk gives the same value as its
// bytes in one go. The multiplication is meant to wrap at 64 bits.
uint64_t fnvUpdate (uint64_t hash, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * fnvPrime;
    return hash;
}

// toHexString drops leading zeros; padding restores them, so 0xab becomes "00000000000000ab" and
// hashes can be compared as text.
juce::String hexOf (uint64_t hash)
{
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

// One chunk into the buffer: its length, or -1 when the read failed.
int readChunk (juce::FileInputStream& stream, juce::HeapBlock<char>& buffer)
{
    const int got = stream.read (buffer.get(), chunkBytes);
    // The count alone does not tell the end of the file from a failure, so the stream's status
    // decides.
    return stream.getStatus().failed() ? -1 : got;
}

// The status keeps its default, Failed.
PublishResult failed (const juce::String& error)
{
    PublishResult result;
    result.error = error;
    return result;
}

PublishResult done (int32_t status, const juce::File& file)
{
    PublishResult result;
    result.status = status;
    result.path = file.getFullPathName();
    return result;
}

// Steps after staging: the stage holds a checked copy; give it a final name.
PublishResult placeStage (TemporaryFiles::Staged& staged, const juce::File& outDir, const juce::String& wantedName,
                          const juce::String& expectedHash, CollisionPolicy policy)
{
    const auto& stage = staged.getFile();
    bool targetExists = false;
    // Each call refreshes targetExists, which tells a taken name from a real rename failure. It
    // has to be read before the next attempt.
    const auto placeAt = [&] (const juce::File& name) {
        return staged.place ([&] (const juce::File& file) { return platform::noReplaceRename (file, name, targetExists); });
    };
    const auto target = platform::plainChildFile (outDir, wantedName);
    if (target == juce::File())
        return failed ("could not publish (bad file name): " + wantedName);

    // Renames first instead of asking whether the name is free, so testing the name and claiming
    // it are one step.
    if (placeAt (target))
        return done (PublishResult::Created, target);
    if (! targetExists)
        return failed ("could not publish (rename failed): " + target.getFullPathName());

    // Different content can share a 64-bit hash, so the bytes settle it. Publishing the same
    // content twice under one name therefore adds no second file.
    if (target.existsAsFile() && hashFileHex (target) == expectedHash && filesEqualBytes (target, stage))
        return done (PublishResult::Existing, target);
    if (policy == CollisionPolicy::ReportClash)
        return done (PublishResult::Clash, target);

    // "kick.mid" may become "kick__1a2b3c4d.mid". A new UUID is drawn for each attempt, and the
    // loop goes on only while the drawn name is taken; other rename failures end it at once.
    for (int attempt = 0; attempt < altNameAttempts; ++attempt)
    {
        const auto alternative = platform::plainChildFile (outDir, target.getFileNameWithoutExtension() + "__"
                                                                          + freshDashedUuid().substring (0, 8) + ".mid");
        if (placeAt (alternative))
            return done (PublishResult::Created, alternative);
        if (! targetExists)
            return failed ("could not publish (alt rename failed): " + alternative.getFullPathName());
    }
    return failed ("could not find a free alt name in out_dir");
}
} // namespace

// An empty file is not a failure: it gives the offset basis itself, "cbf29ce484222325".
juce::String hashFileHex (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};

    juce::HeapBlock<char> buffer ((size_t) chunkBytes);
    uint64_t hash = fnvOffsetBasis;
    for (;;)
    {
        const int got = readChunk (stream, buffer);
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash = fnvUpdate (hash, reinterpret_cast<const uint8_t*> (buffer.get()), (size_t) got);
    }
    return hexOf (hash);
}

// The byte count leaves out the terminating zero, so just the text itself is hashed.
juce::String fnvHexString (const juce::String& text)
{
    return hexOf (fnvUpdate (fnvOffsetBasis, reinterpret_cast<const uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8()));
}

// Sizes are compared first to spare reading files that cannot match. Chunks of unequal length
// count as a difference, as when a file changes during the comparison.
bool filesEqualBytes (const juce::File& a, const juce::File& b)
{
    if (a.getSize() != b.getSize())
        return false;
    juce::FileInputStream first (a), second (b);
    if (! first.openedOk() || ! second.openedOk())
        return false;

    juce::HeapBlock<char> bufferA ((size_t) chunkBytes), bufferB ((size_t) chunkBytes);
    for (;;)
    {
        const int gotA = readChunk (first, bufferA);
        const int gotB = readChunk (second, bufferB);
        if (gotA < 0 || gotB < 0 || gotA != gotB)
            return false;
        if (gotA == 0)
            return true;
        if (std::memcmp (bufferA.get(), bufferB.get(), (size_t) gotA) != 0)
            return false;
    }
}

// Walks whole characters rather than bytes, so an accented letter disappears entirely: "Café 9"
// gives "Caf9". Dropped characters do not use up maxLength.
juce::String stemCharacters (const juce::String& text, int maxLength)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && kept.length() < maxLength;)
    {
        const auto c = p.getAndAdvance();
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-')
            kept += juce::String::charToString (c);
    }
    return kept;
}

juce::String sanitizeStem (const juce::String& name)
{
    const auto stem = stemCharacters (name, 24);
    return stem.isEmpty() ? juce::String ("seed") : stem;
}

juce::File linkLeaving (const juce::File& start, const juce::String& relativePath, const juce::File& bound)
{
    auto real = platform::resolvedPath (start);
    // An empty bound is a valid request to judge each link by the folder holding it; an empty
    // fence after a non-empty bound means the bound could not be resolved, and the walk does not
    // start.
    const auto fence = bound == juce::File() ? juce::File() : platform::resolvedPath (bound);
    if (real == juce::File() || (bound != juce::File() && fence == juce::File()))
        return {};
    for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", ""))
    {
        if (part.isEmpty() || part == ".")
            continue;
        const auto next = platform::plainChildFile (real, part);
        if (next == juce::File())
            return juce::File (real.getFullPathName() + "/" + part);
        if (! next.isSymbolicLink())
        {
            if (! next.exists())
                return {};
            real = next;
            continue;
        }
        // A dangling link leads nowhere: nothing can be made through it.
        const auto target = platform::resolvedPath (next);
        if (target == juce::File())
            return {};
        // With no bound, a link in /lib/a to /lib/b leaves /lib/a and is returned. With /lib as
        // the bound the same link is inside, and the walk goes on from /lib/b.
        const auto& limit = fence == juce::File() ? real : fence;
        if (! (target == limit || target.isAChildOf (limit)))
            return next;
        // Later components are looked up in the link's target, so real stays a resolved path
        // throughout.
        real = target;
    }
    return {};
}

// Folders that do not resolve, such as ones no longer there, are left out. The rest are resolved
// because linkLeavingAWatchedFolder compares them with resolved paths.
std::vector<juce::File> watchedFolderRoots (const juce::File& libraryDb)
{
    std::vector<juce::File> roots;
    QuilloDatabase db;
    if (! db.openReadOnly (libraryDb))
        return roots;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, false))
        if (const auto real = platform::resolvedPath (juce::File (folder.folderPath)); real != juce::File())
            roots.push_back (real);
    return roots;
}

namespace
{
// The first link on the way down the path that sits inside a watched folder and leads
// out of it; empty when there is none. The walk ends where the path does not exist yet.
juce::File linkLeavingAWatchedFolder (const juce::String& path, const std::vector<juce::File>& roots)
{
    auto real = juce::File ("/");
    const auto inside = [] (const juce::File& file, const juce::File& root) { return file == root || file.isAChildOf (root); };
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
    {
        if (part.isEmpty() || part == ".")
            continue;
        const auto next = platform::plainChildFile (real, part);
        if (next == juce::File() || ! (next.exists() || next.isSymbolicLink()))
            return {};
        if (! next.isSymbolicLink())
        {
            real = next;
            continue;
        }
        const auto target = platform::resolvedPath (next);
        if (target == juce::File())
            return {};
        // Here real is still the folder holding the link. With the root /lib, a link /lib/out to
        // /tmp is returned, while a link /home/lib to /lib is followed because it does not itself
        // lie in a root.
        for (const auto& root : roots)
            if (inside (real, root) && ! inside (target, root))
                return next;
        real = target;
    }
    return {};
}
} // namespace

// The output folder is assigned only on success; each refusal sets error and returns false. Path
// checks come before creation, and the write test comes last because it needs the folder to exist.
bool prepareOutDir (const juce::String& path, const std::vector<juce::File>& watchedRoots, juce::File& outDir,
                    juce::String& error)
{
    if (path.trim().isEmpty() || ! juce::File::isAbsolutePath (path))
        return (error = "out_dir must be a non-empty absolute path"), false;
    // Checked before anything is created, so nothing is made where the path leads out.
    if (juce::StringArray::fromTokens (path, "/", "").contains (".."))
        return (error = "out_dir must not contain '..' components: " + path), false;
    if (const auto link = linkLeavingAWatchedFolder (juce::File (path).getFullPathName(), watchedRoots); link != juce::File())
        return (error = "out_dir goes through a link that leads out of its folder: " + link.getFullPathName()), false;

    auto folder = juce::File (path);
    if (folder.existsAsFile())
        return (error = "out_dir is an existing file, not a directory: " + path), false;
    if (! platform::createFolderTree (folder))
        return (error = platform::withCause ("could not create out_dir: " + path, platform::noRoomCause (folder))), false;
    // The publish lock is named after the folder's path. Replacing a link in the last component by
    // its target lets callers coming through the link and callers using the target directly share
    // one lock.
    if (folder.isSymbolicLink())
        folder = platform::linkedTarget (folder);
    if (! folder.isDirectory())
        return (error = "out_dir is not a directory: " + path), false;

    // Creating a real file tests permissions, a read-only volume and free room together. The
    // random name keeps processes that probe the same folder at once apart.
    const auto probe = folder.getChildFile ("." + freshDashedUuid() + ".qlwprobe");
    if (! platform::createFileExclusively (probe, "", 0, 0600))
    {
        probe.deleteFile();
        return (error = platform::withCause ("out_dir not writable: " + path, platform::noRoomCause (folder))), false;
    }
    probe.deleteFile();
    outDir = folder;
    return true;
}

juce::String freshDashedUuid()
{
    return platform::randomUuid().toDashedString();
}

juce::String freshPlainUuid()
{
    return platform::randomUuid().toString();
}

// An existing file is deleted first because FileOutputStream appends to what is already there.
bool writeMidiFile (const juce::MidiFile& midi, const juce::File& file, int midiFileType)
{
    if (midi.getNumTracks() == 0 || (file.exists() && ! file.deleteFile()))
        return false;
    juce::FileOutputStream out (file, 16384);
    if (! out.openedOk())
        return false;
    const bool written = midi.writeTo (out, midiFileType);
    // Buffered bytes may reach the disk only here, so the status is read after the flush;
    // otherwise a late write error would be missed.
    out.flush();
    return written && out.getStatus().wasOk();
}

// A path that is itself a link is left alone, so the folder it points to is not emptied.
ScopedDirRemover::~ScopedDirRemover()
{
    if (folder != juce::File() && folder.isDirectory() && ! folder.isSymbolicLink())
        folder.deleteRecursively (false);
}

// Hashes the path as text, so processes share a lock only when they spell the folder's path alike.
juce::String publishLockName (const juce::File& outDir)
{
    return "quillo_varexport_" + fnvHexString (outDir.getFullPathName());
}

PublishResult publishAtomic (const juce::File& source, const juce::File& outDir, const juce::String& wantedName,
                             const juce::String& expectedHash, CollisionPolicy policy)
{
    // Held until this method returns, so it covers staging, checking and renaming. A publisher
    // that cannot get it within ten seconds gives up before writing anything.
    const ScopedNamedLock lock (NamedLock::forName (publishLockName (outDir)), publishLockTimeoutMs);
    if (! lock.isEntered())
        return failed ("out_dir busy (could not acquire publish lock)");

    // A stage no scan of out_dir takes for a MIDI file; one a killed publisher left
    // is removed here on the next publish.
    const auto wanted = platform::plainChildFile (outDir, wantedName);
    // A bad wanted name still needs some valid path to stage under; placeStage refuses that name
    // later, before a rename.
    TemporaryFiles::Staged staged (wanted != juce::File() ? wanted : outDir.getChildFile ("export.mid"));
    const auto& stage = staged.getFile();
    juce::String cause;
    if (! platform::copyToNewFile (source, stage, &cause))
        return failed ("could not stage temp file in out_dir (" + cause + ")");

    // The checks run on the staged copy rather than the source, because the copy is what gets the
    // final name.
    juce::String reason;
    if (! validateMidiContent (stage, reason))
        return failed ("staged output invalid (" + reason + ")");
    // This also stops a source that changed after the caller computed its hash.
    if (hashFileHex (stage) != expectedHash)
        return failed ("staged output hash mismatch (copy corrupted)");

    return placeStage (staged, outDir, wantedName, expectedHash, policy);
}
} // namespace quillo::mcp
