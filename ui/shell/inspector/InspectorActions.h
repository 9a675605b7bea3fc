#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuilloSettings;

namespace quillo::ui
{
class AuditionPort;
class FileSelection;
class InspectorPanel;
class OutputPort;
struct WindowContext;

// What the inspector's controls do: play, seek, snap and drag of the selected file,
// autoplay, the audition speed and typed tempo, the transform pills (with the reveal of
// a switched-on tool's tab), rating and notes; and the tempo field's editable state.
//
// Threads: message thread.
class InspectorActions
{
public:
    InspectorActions (WindowContext& context, const FileSelection& selection, InspectorPanel& panel);

    // The callbacks, the autoplay pill, the tempo field and the stored collapse.
    void wire (bool collapsed);
    // The tempo field: shown, editable and shown typed only while the preview plays on
    // the built-in synth, its hint of the host tempo, and the tempo the audition plays at.
    void syncTempoField();
    void syncTempoField (double effectiveBpm);

private:
    void applySpeed (double factor);
    void applyBpm (double bpm);

    WindowContext& context;
    const FileSelection& selection;
    InspectorPanel& panel;
    AuditionPort& audition;
    OutputPort& output;
    QuilloSettings& settings;

    JUCE_DECLARE_NON_COPYABLE (InspectorActions)
};
} // namespace quillo::ui
