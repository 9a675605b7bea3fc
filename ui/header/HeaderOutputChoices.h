#pragma once

#include "master/routing/ReceiverRoutes.h"
#include "ui/controller/OutputPreviewPicker.h"

#include <vector>

namespace quillo::ui
{
// What the header's output texts and the preview picker's choices are built from,
// read from the processor on each poll.
struct OutputInputs
{
    // The processor's unified output mode: 0 internal synthesiser, 1 Receiver, 2 this track.
    int mode = 0;
    juce::String auditionUuid;
    int forcedProgram = -1;
    bool drums = false;
    // The loaded clip's drum flag and program; false and -1 while none is loaded.
    bool clipDrums = false;
    int clipProgram = -1;
    bool dawSync = false;
    bool autoFollow = false;
    int followTarget = 0;
    // 0 Bar, 1 Beat, 2 Song; not part of the header's texts.
    int launchQuantization = 1;
    // The output sink: status 1 means a device is open.
    int sinkStatus = 0;
    juce::String deviceId;
    juce::String deviceName;
    std::vector<quillo::master::ReceiverChoice> receivers;
};

// The pure rules behind the header's output picker and texts. Message thread.
namespace HeaderOutputChoices
{
using Target = OutputPreviewPicker::Target;

juce::String signature (const OutputInputs& in);
std::vector<Target> targets (const OutputInputs& in);
int selectedIndex (const OutputInputs& in, const std::vector<Target>& list);
juce::String gmLabel (const OutputInputs& in);
// host is the framework's description of the running host ("" when there is none).
juce::String statusLine (const juce::String& host, const OutputInputs& in);
juce::String setupCaption (const juce::String& host);
juce::String previewLabel (const std::vector<Target>& list, int index);
// Logs the "output.mode.set" event of a chosen preview target.
void dispatchOutputModeSet (const juce::String& mode, const juce::String& uuid);
} // namespace HeaderOutputChoices
} // namespace quillo::ui
