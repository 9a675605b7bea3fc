/*
 * Makes a file name's stem by passing one text through a fixed chain: base text, replace, remove,
 * move number, add, numbering and a final cleaning in sanitizeStem. Each step works on the result
 * of the one before, so their order shapes the name. Notes come from the base text alone, where
 * facts are missing or in doubt. The stem can come out empty, and whether the name is free is not
 * looked at here.
 */
#include "core/rename/RenameRules.h"

#include "app/text/CaseMapping.h"
#include "core/analysis/UnicodeText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string_view>

namespace QuilloRename
{
namespace
{
    // ASCII digits only, so digits of other scripts are treated as ordinary characters.
    bool isDigit (char32_t c)
    {
        return c >= U'0' && c <= U'9';
    }

    bool isNameSeparator (char32_t c)
    {
        return c == U' ' || c == U'-' || c == U'_';
    }

    bool isForbiddenInName (char32_t c)
    {
        return c < 32 || std::u32string_view (U"<>:\"/\\|?*").find (c) != std::u32string_view::npos;
    }

    // Trims each type and drops blank ones: "drums; bass;" gives "drums" and "bass".
    juce::StringArray classificationTokens (const FileFacts& facts)
    {
        juce::StringArray tokens;
        for (const auto& token : juce::StringArray::fromTokens (facts.type, ";", ""))
            if (token.trim().isNotEmpty())
                tokens.add (token.trim());
        return tokens;
    }

    // hi-hat gives Hi-Hat: upper case at the start and after a blank, "-" or "_".
    juce::String titleCased (const juce::String& token)
    {
        auto text = UnicodeText::toCodePoints (quillo::text::toLowerCase (token));
        bool wordStart = true;
        for (auto& c : text)
        {
            // u_toupper maps one code point to one code point, so a leading "ß" stays as it is and
            // the text keeps its length.
            if (wordStart)
                c = (char32_t) u_toupper ((UChar32) c);
            wordStart = isNameSeparator (c);
        }
        return UnicodeText::fromCodePoints (text);
    }

    // find must not be empty: an empty pattern would match without moving the position on.
    // applyRules checks this before calling.
    juce::String replaceAll (const juce::String& text, const juce::String& find, const juce::String& with, bool matchCase)
    {
        if (matchCase)
            return text.replace (find, with, false);

        // Compared through one-code-point case mapping, so positions in the original hold.
        const auto source = UnicodeText::toCodePoints (text);
        // The lowered copy is used for matching only; unmatched characters are copied from source
        // and so keep their letter case.
        auto lowered = source;
        auto pattern = UnicodeText::toCodePoints (find);
        for (auto& c : lowered)
            c = (char32_t) UnicodeText::toLower ((juce::juce_wchar) c);
        for (auto& c : pattern)
            c = (char32_t) UnicodeText::toLower ((juce::juce_wchar) c);

        const auto replacement = UnicodeText::toCodePoints (with);
        std::u32string result;
        for (size_t i = 0; i < source.size();)
        {
            // Matches do not overlap and inserted text is not searched again: finding "aa" in
            // "aaa" gives one replacement followed by "a". Near the end, compare sees a shorter
            // piece, which cannot match.
            if (lowered.compare (i, pattern.size(), pattern) == 0)
            {
                result += replacement;
                i += pattern.size();
            }
            else
            {
                result.push_back (source[i++]);
            }
        }
        return UnicodeText::fromCodePoints (result);
    }

    juce::String removeBlock (juce::String text, const RenameSettings& settings)
    {
        // The cuts come before the digits and spaces go, so they count characters of the untouched
        // text. With firstN 3 and removeDigits, "01 Kick 2" becomes "Kick 2" and then "Kick ",
        // whose last blank sanitizeStem takes off.
        if (settings.firstN > 0)
            text = text.substring (std::min (settings.firstN, text.length()));
        if (settings.lastN > 0)
            text = text.dropLastCharacters (std::min (settings.lastN, text.length()));
        if (settings.removeDigits)
            text = text.removeCharacters ("0123456789");
        if (settings.removeSpaces)
            text = text.removeCharacters (" ");
        return text;
    }

    // Keeps a closing tempo last: "Groove 90BPM" with prefix "v" and number "01" gives "Groove v01
    // 90BPM", while plain "Groove" gives "Groove v01".
    juce::String numberToBack (const juce::String& rest, const juce::String& prefix, const juce::String& number)
    {
        const auto lastSpace = rest.lastIndexOfChar (' ');
        const auto lastWord = lastSpace >= 0 ? rest.substring (lastSpace + 1) : rest;
        const auto folded = quillo::text::toLowerCase (lastWord).removeCharacters (" ");
        const auto tempoDigits = folded.dropLastCharacters (3);
        // Digits are required in front of "bpm", so the bare word "bpm" is treated like any other
        // last word.
        if (folded.endsWith ("bpm") && tempoDigits.isNotEmpty() && tempoDigits.containsOnly ("0123456789"))
        {
            // When the tempo is the whole rest, this part is empty and the result starts with a
            // blank, which sanitizeStem removes.
            const auto before = lastSpace >= 0 ? rest.substring (0, lastSpace) : juce::String();
            return before + " " + prefix + number + " " + lastWord;
        }
        return rest + " " + prefix + number;
    }

    juce::String moveNumberBlock (const juce::String& text, const RenameSettings& settings)
    {
        const auto chars = UnicodeText::toCodePoints (text);
        if (settings.moveNumberMode == MoveNumberMode::leadingNumberToBack)
        {
            if (chars.empty() || ! isDigit (chars.front()))
                return text;
            size_t end = 0;
            while (end < chars.size() && isDigit (chars[end]))
                ++end;
            // The separators after the number are dropped with it: "01 - Kick" splits into "01"
            // and "Kick" and, without a prefix, gives "Kick 01".
            auto restStart = end;
            while (restStart < chars.size() && isNameSeparator (chars[restStart]))
                ++restStart;
            return numberToBack (UnicodeText::fromCodePoints (chars.substr (restStart)), settings.moveNumberPrefix,
                                 UnicodeText::fromCodePoints (chars.substr (0, end)));
        }

        // The other mode sets a closing number apart: "Kick12" with prefix "v" gives "Kick v12".
        // "Kick 12" without a prefix gets a second blank here, which sanitizeStem folds back into
        // one.
        auto start = chars.size();
        while (start > 0 && isDigit (chars[start - 1]))
            --start;
        if (start == chars.size())
            return text;
        return UnicodeText::fromCodePoints (chars.substr (0, start)) + " " + settings.moveNumberPrefix
               + UnicodeText::fromCodePoints (chars.substr (start));
    }

    juce::String addBlock (juce::String text, const RenameSettings& settings)
    {
        text = settings.prefix + text + settings.suffix;
        if (settings.insertText.isNotEmpty())
        {
            // The position counts from the start of the prefix, which is already in the text: with
            // prefix "A_", position 2 lies just before the old text. Positions past either end are
            // pulled to that end.
            const auto at = juce::jlimit (0, text.length(), (int) settings.insertAt);
            text = text.substring (0, at) + settings.insertText + text.substring (at);
        }
        return text;
    }

    juce::String numberingBlock (const juce::String& text, const RenameSettings& settings, std::int32_t index)
    {
        // Widened to 64 bits before multiplying, so a large index and step do not overflow 32
        // bits. Index 2 with step 5 and start 10 gives 20.
        const auto value = (juce::int64) index * settings.numberingStep + settings.numberingStart;
        auto number = juce::String (value);
        // Pads but does not shorten: with three digits 20 becomes "020" and 1000 stays "1000".
        if (settings.numberingDigits > 0)
            number = number.paddedLeft ('0', settings.numberingDigits);
        return settings.numberingAtEnd ? text + settings.numberingSeparator + number
                                       : number + settings.numberingSeparator + text;
    }

    juce::String typeText (const FileFacts& facts, std::vector<RenameNote>& notes)
    {
        juce::StringArray words;
        for (const auto& token : classificationTokens (facts))
            words.add (titleCased (token));
        if (words.isEmpty())
            notes.push_back (RenameNote::NoType);
        // "drums;hi-hat" becomes "Drums-Hi-Hat".
        return words.joinIntoString ("-");
    }

    juce::String bpmText (const FileFacts& facts, const RenameSettings& settings, std::vector<RenameNote>& notes)
    {
        if (facts.tempo < 1)
        {
            notes.push_back (RenameNote::NoBpm);
            return {};
        }
        // 120 is what a file without a tempo reads as, so it is only trusted when the name says it.
        if (facts.tempo == 120 && facts.tempoFromName != 120)
        {
            notes.push_back (settings.writeUnsure ? RenameNote::Bpm120Unsure : RenameNote::Bpm120LeftOut);
            return settings.writeUnsure ? juce::String ("120BPM") : juce::String();
        }
        return juce::String (facts.tempo) + "BPM";
    }

    juce::String keyText (const FileFacts& facts, const RenameSettings& settings, std::vector<RenameNote>& notes)
    {
        const auto tokens = classificationTokens (facts);
        // all_of is true for an empty list, so without the first test a file with no type would
        // pass for drums. "drums;bass" is not a drum file, as each type must be drums.
        const bool drumFile = ! tokens.isEmpty()
                              && std::all_of (tokens.begin(), tokens.end(),
                                              [] (const juce::String& token) { return quillo::text::equalsIgnoringCase (token, "drums"); });
        // Returns before the key is looked at, so such a file gets this one note whether or not it
        // has a key.
        if (drumFile && ! settings.writeUnsure)
        {
            notes.push_back (RenameNote::DrumsNoKey);
            return {};
        }

        // Whatever follows " (" is cut off, so the mode stands at the end for the tests below.
        const auto key = facts.key.upToFirstOccurrenceOf (" (", false, false).trim();
        if (key.isEmpty() || key == "-")
        {
            notes.push_back (RenameNote::NoKey);
            return {};
        }

        const auto lower = quillo::text::toLowerCase (key);
        const bool major = lower.endsWith (" maj");
        if (! major && ! lower.endsWith (" min"))
        {
            notes.push_back (RenameNote::KeyUnclear);
            return {};
        }

        // The four characters dropped are the blank and the mode, so "F# Min" is written "F#min".
        const auto written = key.dropLastCharacters (4) + (major ? "maj" : "min");
        // Reached by drum files only when writeUnsure is on. It comes before the keyUnsure test,
        // so a drum file gets a single note about its key.
        if (drumFile)
        {
            notes.push_back (RenameNote::DrumsKeyUnsure);
            return written;
        }
        if (facts.keyUnsure)
        {
            notes.push_back (settings.writeUnsure ? RenameNote::KeyUnsure : RenameNote::KeyUnsureLeftOut);
            return settings.writeUnsure ? written : juce::String();
        }
        return written;
    }

    juce::String partText (InfoPart part, const FileFacts& facts, const RenameSettings& settings, std::vector<RenameNote>& notes)
    {
        switch (part)
        {
            case InfoPart::stem: return settings.wordStem.trim();
            case InfoPart::oldName: return facts.oldName;
            case InfoPart::type: return typeText (facts, notes);
            case InfoPart::bpm: return bpmText (facts, settings, notes);
            case InfoPart::key: return keyText (facts, settings, notes);
            case InfoPart::bars:
                if (facts.bars < 1)
                {
                    notes.push_back (RenameNote::NoBars);
                    return {};
                }
                return juce::String (facts.bars) + "bar";
            case InfoPart::genre:
                // The first genre alone is used: "House, Deep; Techno" is cut to "House, Deep" and
                // then to "House".
                return facts.genre.upToFirstOccurrenceOf (";", false, false).upToFirstOccurrenceOf (",", false, false).trim();
            case InfoPart::folder: return facts.folder;
        }
        return {};
    }

    juce::String baseText (const FileFacts& facts, const RenameSettings& settings, std::vector<RenameNote>& notes)
    {
        // Reads no facts, so it writes no notes and gives each file the same base text.
        if (settings.card == RenameCard::oneName)
            return settings.oneName;
        if (! settings.useInfo)
            return facts.oldName;

        juce::StringArray parts;
        // Parts that are switched off are not asked for their text, so a missing tempo brings a
        // note only when the name is to contain one.
        for (const auto part : settings.infoOrder)
            if (isInfoPartOn (settings, part))
                parts.add (partText (part, facts, settings, notes));

        // Blank parts go before joining, so they leave no doubled separator: "Kick", "" and
        // "90BPM" with "_" give "Kick_90BPM".
        juce::StringArray kept;
        for (const auto& text : parts)
            if (text.trim().isNotEmpty())
                kept.add (text);
        return kept.joinIntoString (settings.separator);
    }
} // namespace

RenameResult applyRules (const FileFacts& facts, const RenameSettings& settings, std::int32_t index)
{
    RenameResult result;
    auto text = baseText (facts, settings, result.notes);

    if (settings.replaceEnabled && settings.find.isNotEmpty())
        text = replaceAll (text, settings.find, settings.with, settings.matchCase);
    if (settings.removeEnabled)
        text = removeBlock (text, settings);
    // Runs ahead of the add step, because a prefix placed in front would hide a leading number
    // from it.
    if (settings.moveNumberEnabled)
        text = moveNumberBlock (text, settings);
    if (settings.addEnabled)
        text = addBlock (text, settings);
    // Comes after removing and moving, so neither of them can strip or shift the running number.
    if (settings.numberingEnabled)
        text = numberingBlock (text, settings, index);

    // Cleaning has to come last, since the settings' own texts can bring in forbidden characters
    // and the steps above leave stray blanks.
    result.name = sanitizeStem (text);
    return result;
}

juce::String sanitizeStem (juce::String text)
{
    std::u32string result;
    for (auto c : UnicodeText::toCodePoints (text))
    {
        // Replaced before the repeat test, so a run of forbidden characters shrinks to one: "a<>b"
        // gives "a_b".
        if (isForbiddenInName (c))
            c = U'_';
        // Only a repeat of the same separator is dropped: "a  b" becomes "a b", while "a - b"
        // keeps all three.
        if (isNameSeparator (c) && ! result.empty() && result.back() == c)
            continue;
        result.push_back (c);
    }

    // Separators at both ends go, so " - Kick_" becomes "Kick". A text of separators alone ends
    // with start equal to end and gives an empty stem.
    size_t start = 0;
    auto end = result.size();
    while (start < end && isNameSeparator (result[start]))
        ++start;
    while (end > start && isNameSeparator (result[end - 1]))
        --end;
    return UnicodeText::fromCodePoints (result.substr (start, end - start));
}

// Rearranges the visible parts among the slots they already hold and leaves hidden ones in place:
// type, key, bpm, bars with visible bars, type becomes bars, key, bpm, type. visible should hold
// parts of order, each once; otherwise a part could be overwritten and lost.
std::vector<InfoPart> withVisibleOrder (std::vector<InfoPart> order, const std::vector<InfoPart>& visible)
{
    size_t cursor = 0;
    for (auto& part : order)
    {
        if (cursor >= visible.size())
            break;
        if (std::find (visible.begin(), visible.end(), part) != visible.end())
            part = visible[cursor++];
    }
    return order;
}
} // namespace QuilloRename
