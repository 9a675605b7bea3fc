#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuilloSettings;

namespace quillo::ui
{
class AuditionPort;
class InspectorPanel;
class OutputPort;
class ToolDrawer;

// What the inspector's controls do: play, seek, snap and drag of the selected file,
// autoplay, the audition speed and typed tempo, the transform pills (with the reveal of
// a switched-on tool's tab), rating and notes; and the tempo field's editable state.
//
// Threads: message thread.
class InspectorActions
{
public:
    // What the window answers; all called on the message thread.
    struct Window
    {
        std::function<juce::int64()> selectedFileId;
        std::function<void (juce::int64)> startOrStopAudition;
        std::function<void (juce::int64, double)> seekAudition;
        std::function<double (double)> snapNormToAxis;
        std::function<void (juce::int64, const juce::String&, juce::Component&)> startLibraryFileDrag;
        std::function<void (bool)> setChordFitEnabled;
        std::function<void (bool)> setKeyShiftEnabled;
        std::function<void (juce::int64, int)> rateFile;
        // The edited notes, cut to the inspector's length.
        std::function<void (juce::int64, const juce::String&)> describeFile;
    };

    InspectorActions (InspectorPanel& panel, AuditionPort& audition, OutputPort& output, ToolDrawer& drawer, QuilloSettings& settings,
                      Window window);

    // The callbacks, the autoplay pill, the tempo field and the stored collapse.
    void wire (bool collapsed);
    // The tempo field: shown, editable and shown typed only while the preview plays on
    // the built-in synth, its hint of the host tempo, and the tempo the audition plays at.
    void syncTempoField();
    void syncTempoField (double effectiveBpm);

private:
    void applySpeed (double factor);
    void applyBpm (double bpm);

    InspectorPanel& panel;
    AuditionPort& audition;
    OutputPort& output;
    ToolDrawer& drawer;
    QuilloSettings& settings;
    Window window;

    JUCE_DECLARE_NON_COPYABLE (InspectorActions)
};
} // namespace quillo::ui
