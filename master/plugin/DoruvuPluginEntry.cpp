// Compiled into each Doruvu plug-in target, where the build's settings are known.
#include "master/processor/MasterProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuilloMasterProcessor (JucePlugin_IsMidiEffect ? QuilloMasterProcessor::Build::midiEffect
                                                              : QuilloMasterProcessor::Build::musicDevice);
}
