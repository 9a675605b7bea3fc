/*
 * Passes a file drag to the installed performer, or to JUCE's own external drag while none is
 * installed.
 */
#include "ui/notes/ExternalFileDrag.h"

namespace ExternalFileDrag
{
namespace
{
    Performer& current()
    {
        static Performer performer;
        return performer;
    }
} // namespace

bool start (const juce::StringArray& files, bool canMoveFiles, juce::Component* source)
{
    if (auto& performer = current())
        return performer (files, canMoveFiles, source);
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, canMoveFiles, source, nullptr);
}

Performer setPerformer (Performer performer)
{
    // After the move the stored function is unspecified, until the next line assigns it.
    auto previous = std::move (current());
    current() = std::move (performer);
    return previous;
}
} // namespace ExternalFileDrag
