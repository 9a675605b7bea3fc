// Compiled into each Receiver plug-in target, where the build's settings are known.
#include "receiver/ReceiverProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuilloReceiverProcessor (JucePlugin_IsMidiEffect ? QuilloReceiverProcessor::Build::effect
                                                                : QuilloReceiverProcessor::Build::instrument);
}
