#pragma once

#include "library/records/GalaxyLayoutPoint.h"
#include "ui/galaxy/GalaxyPointSet.h"
#include "ui/galaxy/GalaxyTypes.h"
#include "master/libraryops/WindowLibraryJobs.h"

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The display texts of one galaxy file in the neighbour stack and the stack chooser.
struct GalaxyStackMemberMeta
{
    juce::String name;
    juce::String details; // key | tempo BPM | genre, the parts that are known
    juce::String path;
    int rating = 0;       // 0..5
};

// The galaxy's points from the newest layout the library port read: one point per layout
// row with its type colour and drum kind, their stacks, and each file's row texts. The
// build runs on the galaxy load lane right after the read; every hand-over goes through
// the injected poster to the message thread, where each completion runs only while the
// editor is open and the load is still the current generation.
namespace GalaxyLayoutLoad
{
struct Result
{
    GalaxyPointSet pointSet;
    std::unordered_map<juce::int64, GalaxyStackMemberMeta> meta;
    juce::int64 layoutVersion = 0;
    int gridSize = 0;
    int count = 0;
    double startMs = 0.0;
};

// The completions, run on the message thread.
struct Sink
{
    std::function<void()> failed;
    std::function<void()> empty;
    std::function<void (int count)> preparing;
    std::function<void (int percent, int done, int count)> progress;
    std::function<void (Result&)> loaded;
};

struct Job
{
    juce::int64 generation = 0;
    std::shared_ptr<std::atomic<bool>> editorClosing;
    std::shared_ptr<std::atomic<juce::int64>> currentGeneration;
    std::function<void (std::function<void()>)> post; // to the message thread
    Sink sink;
};

// The job's body on the layout as read (worker thread).
void build (const Job& job, const quillo::master::GalaxyLayoutRows& read);

// "drums:kick" .. "drums:loop" from the tokens of the file name.
juce::String drumKindWord (const juce::String& fileName);
// The row's classification word ("song", a drum-kind word, "bass" .. "other").
juce::String classificationWord (const LibraryBrowse::GalaxyLayoutPoint& row, const juce::StringArray& drumPrefixes);
GalaxyPointData pointFor (const LibraryBrowse::GalaxyLayoutPoint& row, const juce::String& word);
// The empty view's text while the points are prepared.
juce::String progressText (int percent, int done, int count);
GalaxyStackMemberMeta metaFor (const juce::String& path, const juce::String& key, int tempo, const juce::String& genre, int rating);
} // namespace GalaxyLayoutLoad
