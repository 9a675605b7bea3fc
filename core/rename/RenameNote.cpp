/*
 * Turns a note value into its dialog remark or its code word by using the value as an index into
 * one table, so both texts of a note sit in the same row.
 */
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
        // Row order must match the enum's values: KeyUnclear is 2, so its texts stand in the third
        // row. A new note needs its row at the same position.
        static const NoteTexts table[] = {
            { NEEDS_TRANS ("No type"), "type_missing" },
            { NEEDS_TRANS ("Drums: no key"), "key_left_out_drums" },
            { NEEDS_TRANS ("Key unclear"), "key_left_out_no_mode" },
            { NEEDS_TRANS ("No key"), "key_missing" },
            { NEEDS_TRANS ("BPM 120 left out"), "bpm_default_left_out" },
            { NEEDS_TRANS ("No BPM"), "bpm_missing" },
            { NEEDS_TRANS ("No bars"), "bars_missing" },
            { NEEDS_TRANS ("Drums: key unsure"), "key_unsure_drums" },
            { NEEDS_TRANS ("BPM 120 unsure"), "bpm_unsure_default" },
            { NEEDS_TRANS ("Key unsure, left out"), "key_left_out_unsure" },
            { NEEDS_TRANS ("Key unsure"), "key_unsure_content" },
        };
        const auto index = (int) note;
        // A number outside the table, such as 11, gives null, which both callers turn into an
        // empty string.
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
