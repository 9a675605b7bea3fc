#include "core/rename/RenameNote.h"

namespace QuilloRename
{
namespace
{
    struct NoteTexts
    {
        const char* remark;
        const char* code;
    };

    const NoteTexts* textsOf (RenameNote note)
    {
        static const NoteTexts table[] = {
            { "No type", "type_missing" },
            { "Drums: no key", "key_left_out_drums" },
            { "Key unclear", "key_left_out_no_mode" },
            { "No key", "key_missing" },
            { "BPM 120 left out", "bpm_default_left_out" },
            { "No BPM", "bpm_missing" },
            { "No bars", "bars_missing" },
            { "Drums: key unsure", "key_unsure_drums" },
            { "BPM 120 unsure", "bpm_unsure_default" },
            { "Key unsure, left out", "key_left_out_unsure" },
            { "Key unsure", "key_unsure_content" },
        };
        const auto index = (int) note;
        return index >= 0 && index < (int) std::size (table) ? &table[index] : nullptr;
    }
} // namespace

juce::String renameNoteRemark (RenameNote note)
{
    const auto* texts = textsOf (note);
    return texts != nullptr ? juce::String (texts->remark) : juce::String();
}

juce::String renameNoteCode (RenameNote note)
{
    const auto* texts = textsOf (note);
    return texts != nullptr ? juce::String (texts->code) : juce::String();
}
} // namespace QuilloRename
