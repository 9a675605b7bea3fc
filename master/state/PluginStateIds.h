/*
 * Defines the vocabulary of the saved plug-in state: the number a block opens with, the format
 * version, and the strings that name tree nodes and their properties. Nothing here runs beyond
 * building the identifiers at start-up. The strings themselves are the saved format, so a constant
 * can be renamed freely, while a changed string no longer matches the property in blocks saved
 * under the old one. The names are inline variables, so every source that includes the header
 * shares the same objects.
 */
#pragma once

#include "core/model/QuilloState.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// Node types and property names of the Doruvu's plug-in state tree.
namespace quillo::master::PluginStateIds
{
// The block's first four bytes, little-endian: 73 4D 6C 51.
constexpr uint32_t stateMagic = 0x516c4d73;
// Separate from the magic: the magic tells whether a block is of this kind at all, the version
// which rules its tree follows.
constexpr int formatVersion = 12;

inline const juce::Identifier kRootTag ("QuilloMaster");
inline const juce::Identifier kSessionIdProp ("sessionId"), kVersionProp ("version");
// A route's row is spelled "row", while cells and rows use "rowId"; a lookup with the wrong one
// finds nothing.
inline const juce::Identifier kRoutingTag ("Routing"), kRouteTag ("R"), kRouteUuidProp ("uuid"), kRouteRowProp ("row"),
    kRouteNameProp ("name");
inline const juce::Identifier kCellsTag ("Cells"), kCellTag ("C"), kCellRowProp ("rowId"), kCellColProp ("colId"),
    kCellStateProp ("state"), kCellPathProp ("path"), kCellChannelProp ("channel"), kCellInstrumentProp ("instrument"),
    kCellOctaveProp ("octaveOffset"), kCellLoopStartBeatsProp ("loopStartBeats"), kCellLoopLenBeatsProp ("loopLenBeats"),
    kCellKeyShiftProp ("keyShiftEnabled"), kCellTempoProp ("tempo"), kCellKeyProp ("key"), kCellTypeProp ("type"),
    kCellBarsProp ("bars"), kCellDbIdProp ("dbId"), kCellMissingProp ("fileMissing"), kCellTotalNotesProp ("totalNotes"),
    kCellRawTicksProp ("rawTicks"), kCellSnappedTicksProp ("snappedTicks"), kCellSnappedBarsProp ("snappedBars"),
    kCellWasSnappedProp ("wasSnapped");
// "rowId", "channel" and "instrument" are spelled as in the cell names above, which makes those
// identifiers equal. On one node they would be one property, so the two sets need separate nodes.
inline const juce::Identifier kRowsTag ("Rows"), kRowTag ("Row"), kRowIdProp ("rowId"), kRowActiveProp ("activeVariation"),
    kRowMutedProp ("muted"), kRowSoloedProp ("soloed"), kRowChannelProp ("channel"), kRowInstrumentProp ("instrument"),
    kRowInstrumentManualProp ("instrumentManual"), kRowLabelProp ("label"), kRowGmTargetProp ("gmTarget"),
    kRowRememberedTargetUuidProp ("rememberedTargetUuid"), kRowRememberedTargetNameProp ("rememberedTargetName");
inline const juce::Identifier kSetNameProp ("setName"), kMasterTempoProp ("masterTempo"), kMasterKeyProp ("masterKey"),
    kKeyFitAnchorRowProp ("keyFitAnchorRow"), kFollowEnabledProp ("followEnabled"), kFollowModeProp ("followMode"),
    kFollowPeriodBarsProp ("followPeriodBars");
inline const juce::Identifier kAuditionOutputProp ("auditionOutput"), kUnifiedOutputModeProp ("unifiedOutputMode"),
    kCustomInternalGmBpmProp ("customInternalGmBpm"), kAuditionReceiverProp ("auditionReceiverUuid"),
    kAuditionReceiverNameProp ("auditionReceiverName"), kAuditionLoopProp ("auditionLoop"),
    kAuditionGmInstrumentProp ("auditionGmInstrument"), kAuditionGmDrumsProp ("auditionGmDrums");
// "keyShiftEnabled" is also the string behind kCellKeyShiftProp.
inline const juce::Identifier kKeyShiftEnabledProp ("keyShiftEnabled"), kKeyShiftAlgorithmProp ("keyShiftAlgorithm"),
    kKeyShiftTargetRootProp ("keyShiftTargetRoot"), kKeyShiftTargetRootChosenProp ("keyShiftTargetRootChosen"),
    kKeyShiftScaleProp ("keyShiftScaleType"), kKeyShiftForeignProp ("keyShiftForeignNotesMode"),
    kKeyShiftTransposeScaleProp ("keyShiftTransposeScale");
// One name is enough for all 128 lane strengths, since grooveLaneText packs them into one string:
// lane 36 at 80, lane 42 at 50 and the rest at 100 give "36:80,42:50".
inline const juce::Identifier kGrooveEnabledProp ("grooveEnabled"), kGrooveSwingProp ("grooveSwing"),
    kGrooveBaseProp ("grooveBase"), kGrooveTimingProp ("grooveTiming"), kGrooveVelocityProp ("grooveVelocity"),
    kGrooveRandomProp ("grooveRandom"), kGrooveQuantizeProp ("grooveQuantize"), kGrooveSeedProp ("grooveSeed"),
    kGrooveLaneStrengthProp ("grooveLaneStrength"), kGrooveTemplateProp ("grooveTemplate"),
    kGroovePresetNameProp ("groovePresetName"), kGroovePresetPathProp ("groovePresetPath"),
    kGroovePresetDirtyProp ("groovePresetDirty");
inline const juce::Identifier kChordFitEnabledProp ("chordFitEnabled"), kStackChordFitEnabledProp ("stackChordFitEnabled"),
    kChordFitMappingModeProp ("chordFitMappingMode"), kChordFitReferenceFileProp ("chordFitReferenceFile");
inline const juce::Identifier kDrumMapEnabledProp ("drumMapEnabled"), kDrumMapActiveFileProp ("drumMapActiveFile"),
    kDrumMapOctaveEquivProp ("drumMapOctaveEquiv");
} // namespace quillo::master::PluginStateIds
