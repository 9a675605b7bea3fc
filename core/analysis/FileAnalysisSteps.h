#pragma once

#include "core/analysis/FileAnalysis.h"

// The steps of FileAnalysis::analyze, each filling its part of the report.
// Internal to the analysis; pure functions of their arguments.
namespace FileAnalysisSteps
{
using Report = FileAnalysis::AnalysisReport;

// The format word at byte 8 of the file on disk; 1 when it cannot be read.
int readSmfType (const juce::File& file);

// File facts from one pass over the events in ticks.
void readEvents (const juce::MidiFile& file, Report& report);

// Scale, chords, numerals, progression and melodic notes (ticks per quarter only).
void analyseHarmony (const juce::MidiFile& file, Report& report);

// Note statistics over the file converted to seconds (ticks per quarter only).
void measurePlaying (const juce::MidiFile& file, Report& report);
// Groove of the file read as a stack cell is read for audition.
void readGroove (const juce::MidiFile& midiFile, const juce::File& file, Report& report);
} // namespace FileAnalysisSteps
