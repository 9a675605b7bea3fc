#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A rhythm style as data: its drum roles, its patterns on a sixteenth grid and
// the pitched companion lines that double a role. Plain values; any thread.

// The source-grid lane a role takes its dynamics from.
enum class SourceLane : int32_t
{
    Kick = 0,
    Backbeat = 1,
    Timekeeper = 2,
    Ornament = 3,
    Other = 4,
    Ignored = 5, // always plays the pattern's own velocity
};

struct RhythmRoleDefinition
{
    juce::String id;
    juce::String name;
    int note = 36;
    SourceLane lane = SourceLane::Other;
};

struct RhythmHit
{
    juce::String role;
    int velocity = 100;
};

struct RhythmStep
{
    std::vector<RhythmHit> hits; // written in this order; empty for a rest
};

struct RhythmPattern
{
    juce::String id;
    juce::String name;
    int meterNumerator = 4;
    int meterDenominator = 4;
    int bars = 1;
    int stepsPerBar = 16;
    std::vector<RhythmStep> steps; // bars x stepsPerBar, bar after bar
};

struct RhythmCompanion
{
    juce::String id;
    juce::String name;
    juce::String role;
    int note = 36;
    int channel = 1;     // 1-16, never the drum channel
    int stackRow = 1;    // 1-3; row 0 holds the drums
    int auditionProgram = -1; // 0-based GM program, -1 none
};

struct RhythmStyleFamily
{
    enum class Status : int32_t
    {
        Verified = 0,
        Draft = 1,
    };

    juce::String id;
    juce::String name;
    juce::String provenanceNote; // internal only
    Status status = Status::Verified;
    std::vector<RhythmRoleDefinition> roles;
    std::vector<RhythmPattern> patterns;
    std::vector<RhythmCompanion> companions;
};

// The first inconsistency of the family as a fixed English message, else ok.
juce::Result validate (const RhythmStyleFamily& family);
