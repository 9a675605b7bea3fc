#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// How the tool program puts finished MIDI files into a caller's folder: content
// hashes, safe stems, the output-folder check and the one publishing path. A
// publish is locked per folder (across processes), staged under a hidden name,
// checked, and never replaces a file. Request thread; several processes may
// publish into one folder at once.
namespace quillo::mcp
{
// 64-bit FNV-1a of the file's bytes as 16 lower-case hex digits; empty when the
// file cannot be opened or a read fails.
juce::String hashFileHex (const juce::File& file);
// The same hash of the text's UTF-8 bytes.
juce::String fnvHexString (const juce::String& text);
// True when both files can be read and hold the same bytes.
bool filesEqualBytes (const juce::File& a, const juce::File& b);

// Only 0-9, A-Z, a-z, "_" and "-" of the text, at most maxLength of them.
juce::String stemCharacters (const juce::String& text, int maxLength);
// stemCharacters of the name, at most 24; "seed" when none.
juce::String sanitizeStem (const juce::String& name);

// The library's watched folders, resolved through their links; none when the
// library cannot be read.
std::vector<juce::File> watchedFolderRoots (const juce::File& libraryDb);

// Checks or creates the caller's output folder and that it takes a new file; on
// true outDir is the folder to publish into (a linked folder resolved). A path with
// ".." components is refused, and so is one through a link inside a watched folder
// whose target leaves that folder, so a link placed in a library never sends files
// elsewhere. Links of the user's own layout above the watched folders are followed.
bool prepareOutDir (const juce::String& path, const std::vector<juce::File>& watchedRoots, juce::File& outDir,
                    juce::String& error);

// The first symbolic link met on the way from the folder start down through the
// relative path whose target lies outside bound (outside the folder that holds the
// link when bound is empty); an empty file when there is none. A ".." component
// counts as such a way out. The walk ends at the first component that does not exist
// yet or is a dangling link.
juce::File linkLeaving (const juce::File& start, const juce::String& relativePath, const juce::File& bound);

// A fresh random UUID as 36 dashed lower-case characters.
juce::String freshDashedUuid();
// The same without dashes: 32 characters.
juce::String freshPlainUuid();

enum class CollisionPolicy : int32_t
{
    AltName = 0,    // publish under "<stem>__xxxxxxxx.mid"
    ReportClash = 1 // write nothing, report the clash
};

struct PublishResult
{
    enum Status : int32_t
    {
        Created = 0,
        Existing = 1, // identical bytes already under the wanted name
        Clash = 2,
        Failed = 3
    };

    int32_t status = Failed;
    juce::String path;  // empty when Failed
    juce::String error; // empty unless Failed
};

// Publishes a copy of source into outDir (from prepareOutDir) as wantedName.
// expectedHash is hashFileHex of the source, computed by the caller. The source
// stays where it is.
PublishResult publishAtomic (const juce::File& source, const juce::File& outDir, const juce::String& wantedName,
                             const juce::String& expectedHash, CollisionPolicy policy);

// Writes the MIDI file of that type to a new file through a 16 KiB buffer; a
// file without tracks counts as a failed write.
bool writeMidiFile (const juce::MidiFile& midi, const juce::File& file, int midiFileType);

// Deletes its folder recursively, following no links, when it goes out of scope.
class ScopedDirRemover
{
public:
    explicit ScopedDirRemover (juce::File folderToRemove) : folder (std::move (folderToRemove)) {}
    ~ScopedDirRemover();

    ScopedDirRemover (const ScopedDirRemover&) = delete;
    ScopedDirRemover& operator= (const ScopedDirRemover&) = delete;

private:
    juce::File folder;
};

// Deletes its file when it goes out of scope.
class ScopedFileRemover
{
public:
    explicit ScopedFileRemover (juce::File fileToRemove) : file (std::move (fileToRemove)) {}
    ~ScopedFileRemover() { file.deleteFile(); }

    ScopedFileRemover (const ScopedFileRemover&) = delete;
    ScopedFileRemover& operator= (const ScopedFileRemover&) = delete;

private:
    juce::File file;
};

// The folder's publish lock, shared by every tool program process.
juce::String publishLockName (const juce::File& outDir);
} // namespace quillo::mcp
