// Compiled into each Doruvu plug-in target, where the build's settings are known.
#include "app/language/QuilloLocalisation.h"
#include "master/processor/EditorFactory.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"

#include <QuilloBinaryData.h>

// The language tables and the editor factory are registered before the processor is constructed,
// so both are in place from its constructor on. The caller takes ownership of the returned
// processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    quillo::master::setEditorFactory (&quillo::ui::createBrowseEditor);
    return new QuilloMasterProcessor (JucePlugin_IsMidiEffect ? QuilloMasterProcessor::Build::midiEffect
                                                              : QuilloMasterProcessor::Build::musicDevice);
}
