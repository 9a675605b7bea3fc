/*
 * Builds the question for a MIDI mapping conflict, shows it in a modal juce::AlertWindow and
 * passes the answer on as a bool. ask() either answers at once or opens the alert; the text comes
 * from message(), which joins controlText() and actionText(). The remembered choice, the open
 * alert and its check box are members, and the close callback reads the shared lifetime flag
 * before it touches them.
 */
#include "ui/controller/LearnConflictPrompt.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillo::ui
{
LearnConflictPrompt::LearnConflictPrompt (juce::Component& w, std::shared_ptr<std::atomic<bool>> windowLifetime)
    : window (w), lifetime (std::move (windowLifetime))
{
}

LearnConflictPrompt::~LearnConflictPrompt()
{
    // The modal manager still calls the alert's callback (result 0); the lifetime token
    // and the safe pointer keep it from answering.
    alert.reset();
    checkBox.reset();
}

juce::String LearnConflictPrompt::controlText (const MappingKey& key)
{
    juce::String text;
    switch (key.kind)
    {
        // A number outside 0 to 127 has no note name and is printed as it is, so 200 gives "Note
        // 200". Middle C counts as octave 3: 60 gives "C3" and 36 gives "C1".
        case MappingKey::note:
            text = key.noteOrCc > 127 || key.noteOrCc < 0 ? juce::translate ("Note {number}").replace ("{number}", juce::String (key.noteOrCc))
                                                           : juce::MidiMessage::getMidiNoteName (key.noteOrCc, true, true, 3);
            break;
        case MappingKey::ccButton:
            text = "CC" + juce::String (key.noteOrCc);
            break;
        case MappingKey::ccDirection:
            text = juce::translate (key.direction == 2 ? "CC{number} right" : key.direction == 1 ? "CC{number} left" : "CC{number}")
                       .replace ("{number}", juce::String (key.noteOrCc));
            break;
        default:
            return {};
    }
    // Channel 0 adds no suffix; CC 21 on channel 1 becomes "CC21 ch1".
    if (key.channel != 0)
        text = juce::translate ("{control} ch{channel}").replace ("{control}", text).replace ("{channel}", juce::String (key.channel));
    return text;
}

juce::String LearnConflictPrompt::actionText (const Mapping& m)
{
    using A = Mapping::ActionType;
    const juce::String row (m.row), col (m.col);
    switch (m.action)
    {
        case A::cell: return juce::translate ("Stack cell [{row},{column}]").replace ("{row}", row).replace ("{column}", col);
        case A::column: return juce::translate ("Stack column {column}").replace ("{column}", col);
        case A::rowMute: return juce::translate ("Stack row {row} mute").replace ("{row}", row);
        case A::rowSolo: return juce::translate ("Stack row {row} solo").replace ("{row}", row);
        case A::colFill: return juce::translate ("Stack column {column} fill").replace ("{column}", col);
        default: break;
    }
    // These cases are numeric values of ActionType, so renumbering the enum would attach the wrong
    // label without a compile error.
    switch ((int) m.action)
    {
        case 5: return juce::translate ("Stack stop");
        case 6: return juce::translate ("Prev File");
        case 7: return juce::translate ("Next File");
        case 8: return juce::translate ("Random File");
        case 9: return juce::translate ("Play / Stop");
        case 10: return juce::translate ("Octave Down");
        case 11: return juce::translate ("Octave Up");
        case 12: return juce::translate ("Semitone Down");
        case 13: return juce::translate ("Semitone Up");
        default: return {};
    }
}

juce::String LearnConflictPrompt::message (const MappingKey& existingKey, const Mapping& existing)
{
    // The template is translated before the names go in, so the lookup key stays constant.
    return juce::translate ("{control} is already mapped to {action}.\n\nReplace the existing mapping?")
        .replace ("{control}", controlText (existingKey))
        .replace ("{action}", actionText (existing));
}

void LearnConflictPrompt::ask (const MappingKey&, const Mapping&, const MappingKey& existingKey, const Mapping& existing,
                               std::function<void (bool)> completion)
{
    // With the window closing, completion is dropped, not called with false.
    if (completion == nullptr || lifetime->load())
        return;
    if (dontAskAgain)
    {
        // Runs before ask() returns, as does the refusal below, so callers must be ready for a
        // synchronous answer.
        completion (true);
        return;
    }
    if (alert != nullptr)
    {
        completion (false);
        return;
    }

    alert = std::make_unique<juce::AlertWindow> (juce::translate ("MIDI Mapping Conflict"), message (existingKey, existing),
                                                 juce::MessageBoxIconType::QuestionIcon);
    // The alert does not own a custom component, and it lays it out at the size the component
    // already has.
    checkBox = std::make_unique<juce::ToggleButton> (juce::translate ("Don't ask again this session"));
    checkBox->setSize (260, 24);
    alert->addCustomComponent (checkBox.get());
    alert->addButton (juce::translate ("Replace"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton (juce::translate ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    if (auto* top = window.getTopLevelComponent())
        alert->setLookAndFeel (&top->getLookAndFeel());

    auto onClose = [this, safe = juce::Component::SafePointer<juce::Component> (&window), flag = lifetime,
                    completion = std::move (completion)] (int result)
    {
        // Only captured copies are read here, since the prompt itself may already be destroyed.
        if (flag->load() || safe == nullptr)
            return;
        // The tick counts only together with Replace; ticking and then cancelling leaves the
        // question on.
        if (result == 1 && checkBox != nullptr && checkBox->getToggleState())
            dontAskAgain = true;
        // Cleared before completion runs, so a new conflict raised from inside it can open its own
        // alert.
        alert.reset();
        checkBox.reset();
        completion (result == 1);
    };
    alert->centreAroundComponent (&window, alert->getWidth(), alert->getHeight());
    // The last argument keeps the modal manager from deleting the alert, which the unique_ptr
    // owns.
    alert->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onClose)), false);
}
} // namespace quillo::ui
