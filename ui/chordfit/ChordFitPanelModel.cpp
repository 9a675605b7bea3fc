/*
 * Keeps a working copy of the settings apart from the stored config: load copies them in, the
 * edits change only the copy, and configFrom writes it over whatever config the caller passes.
 * Replacing or clearing the preview marks both working files stale. A reference counts as present
 * only while its absolute path names an existing file.
 */
#include "ui/chordfit/ChordFitPanelModel.h"

#include "core/audition/AuditionEngine.h"

namespace
{
bool namesExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

const char* ChordFitPanelModel::modeId (int index)
{
    static const char* const ids[] = { "nearest", "scale", "root" };
    // An index outside 0 to 2 is clamped, so 7 gives "root" and -1 gives "nearest".
    return ids[juce::jlimit (0, 2, index)];
}

void ChordFitPanelModel::load (const Config& stored)
{
    enabled = stored.enabled;
    mappingMode = stored.mappingMode;
    referencePath = stored.referenceFile;
    referenceData = stored.referenceData;
}

// The config arrives by value, so fields not assigned here pass through unchanged, while skipDrums
// and loopReference come out true whatever they held.
ChordFitPanelModel::Config ChordFitPanelModel::configFrom (Config stored) const
{
    stored.enabled = enabled;
    stored.mappingMode = mappingMode;
    stored.skipDrums = true;
    stored.loopReference = true;
    stored.referenceFile = referencePath;
    stored.referenceData = referenceData;
    return stored;
}

bool ChordFitPanelModel::chooseMode (int index)
{
    const bool turnedOn = ! enabled;
    enabled = true;
    mappingMode = modeId (index);
    return turnedOn;
}

int ChordFitPanelModel::selectedMode() const
{
    for (int i = 0; i < 3; ++i)
        if (mappingMode == modeId (i))
            return i;
    return -1;
}

void ChordFitPanelModel::setReference (const juce::String& path, ChordData data)
{
    // The bar length belongs to the old file; new chord data for the same path keeps it.
    if (path != referencePath)
        referenceBar = 4.0;
    referencePath = path;
    referenceData = std::move (data);
}

bool ChordFitPanelModel::referenceExists() const
{
    return namesExistingFile (referencePath);
}

void ChordFitPanelModel::rememberReference (const juce::String& path)
{
    recentRefs.removeString (path, false);
    recentRefs.insert (0, path);
    recentRefs.removeRange (5, recentRefs.size());
}

juce::String ChordFitPanelModel::claimRestore (const juce::String& storedReference)
{
    if (autoRestoreDone)
        return {};
    // Set before the paths are checked, so a call that finds nothing to restore still uses up the
    // one chance.
    autoRestoreDone = true;
    if (! namesExistingFile (storedReference) && ! recentRefs.isEmpty() && namesExistingFile (recentRefs[0]))
        return recentRefs[0];
    return {};
}

void ChordFitPanelModel::setPreview (juce::MidiMessageSequence sequence, int ppq, double beatsPerBar)
{
    previewSequence = std::move (sequence);
    previewPpq = ppq;
    previewBar = beatsPerBar > 0.0 ? beatsPerBar : 4.0;
    previewFileStale = bothFileStale = true;
}

void ChordFitPanelModel::clearPreview()
{
    previewSequence.clear();
    previewPpq = 0;
    previewBar = 4.0;
    previewFileStale = bothFileStale = true;
}

double ChordFitPanelModel::previewAxisBeats() const
{
    if (previewPpq < 1)
        return 0.0;
    const double last = previewSequence.getNumEvents() > 0 ? previewSequence.getEndTime() : 0.0;
    // Ticks over ppq give beats: an end at 1920 with 480 ppq passes 4.0 to the snapping.
    return juce::jmax (0.0, AuditionEngine::snappedLoopBeats (last / previewPpq, previewBar));
}
