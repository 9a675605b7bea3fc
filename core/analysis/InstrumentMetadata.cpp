/*
 * Gathers searchable instrument names from a MIDI file in two passes: first the texts in its
 * tracks, then the names of its program changes. Both go through the same filter, which drops
 * labels for ports, channels and mixer routes, repeats, and the file's own name. Since texts are
 * offered first, they precede the program names in the result.
 */
#include "core/analysis/InstrumentMetadata.h"

#include "app/text/CaseMapping.h"
#include "core/split/MidiTextDecoder.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int maxEventsPerTrack = 1000;
constexpr int maxTextBytes = 1024;

constexpr int textMeta = 1;
constexpr int trackNameMeta = 3;
constexpr int instrumentNameMeta = 4;

// Whether the lower-case text passes the test with any of the words.
template <size_t count, typename Test>
bool lowerMatchesAny (const juce::String& text, const std::array<const char*, count>& words, Test test)
{
    // Lowered once for all the words, which must themselves be lower-case.
    const auto lower = quillo::text::toLowerCase (text);
    return std::any_of (words.begin(), words.end(), [&] (const char* word) { return test (lower, word); });
}

// A plain text event counts only when it names an instrument.
bool namesAnInstrument (const juce::String& text)
{
    // Matched anywhere in the text, so "Bassoon solo" passes through "bass".
    static constexpr std::array words { "bass", "piano", "drum", "guitar", "synth", "string", "brass", "organ", "pad", "lead", "vocal", "choir" };
    return lowerMatchesAny (text, words, [] (const juce::String& lower, const char* word) { return lower.contains (word); });
}

// Lead bytes 0xC0-0xF4 with their sequence, read as one big-endian number, inside the UTF-8 ranges.
bool passesUtf8RangeTest (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    const auto length = text.getNumBytesAsUTF8();
    for (size_t i = 0; i < length && bytes[i] != 0;)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // A continuation byte cannot start a sequence, and nothing above 0xF4 is a valid lead.
        if (lead < 0xC0 || lead > 0xF4)
            return false;

        // The lead byte gives the length: below 0xE0 two bytes, below 0xF0 three, otherwise four.
        // A sequence cut off by the end of the text fails.
        const size_t size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + size > length)
            return false;
        // For "é" the bytes C3 A9 become 0xC3A9, inside the two-byte range.
        juce::uint32 value = 0;
        for (size_t k = 0; k < size; ++k)
            value = (value << 8) | bytes[i + k];

        // The gap between the two three-byte ranges leaves out the UTF-16 surrogates, which UTF-8
        // may not encode.
        const bool inRange = (size == 2 && value >= 0xC280 && value <= 0xDFBF)
                             || (size == 3 && ((value >= 0xE0A080 && value <= 0xEDA07F) || (value >= 0xEDBFC0 && value <= 0xEFBFBF)))
                             || (size == 4 && value >= 0xF0908080 && value <= 0xF48FBFBF);
        if (! inRange)
            return false;
        i += size;
    }
    return true;
}

bool startsWithRejectedPrefix (const juce::String& text)
{
    // The blank that ends most prefixes keeps real words: "int " rejects "Int 2" but not "Intro",
    // and "ch " does not touch "Choir".
    static constexpr std::array prefixes { "hardware interface", "int ", "aux ", "track ", "midi ", "channel ", "port ", "device ",
                                           "output ", "input ", "bus ", "send ", "inst ", "out ", "ch ", "transport" };
    return lowerMatchesAny (text, prefixes, [] (const juce::String& lower, const char* prefix) { return lower.startsWith (prefix); });
}

bool isRejectedWholeText (const juce::String& text)
{
    // Compared as a whole, so "Master" is rejected and "Master Strings" stays.
    static constexpr std::array texts { "transport", "control", "master", "output", "input", "device", "port", "channel", "bus", "send", "return", "monitor" };
    return lowerMatchesAny (text, texts, [] (const juce::String& lower, const char* rejected) { return lower == rejected; });
}

bool isDigitsAndBlanks (const juce::String& text)
{
    return text.containsOnly ("0123456789 ");
}

// Port and channel labels such as "01-02".
bool isShortNumberedLabel (const juce::String& text)
{
    // An empty text has no hyphen, so the first character is read only when there is one. Any
    // short text of this shape is dropped, "808-Kit" as well as "01-02".
    return text.length() <= 9 && text.containsChar ('-') && text[0] >= '0' && text[0] <= '9';
}

// Filters texts and keeps the accepted ones in the order they were offered.
struct Candidates
{
    juce::String fileName;
    juce::StringArray taken;

    void offer (const juce::String& text)
    {
        // Texts under four characters are dropped, so "Pad" is not kept. The repeat check is
        // case-sensitive: "Bass" and "BASS" can both be taken, while the file name is compared
        // without regard to case.
        if (! passesUtf8RangeTest (text) || text.length() < 4 || quillo::text::equalsIgnoringCase (text, fileName) || startsWithRejectedPrefix (text)
            || isRejectedWholeText (text) || isDigitsAndBlanks (text) || isShortNumberedLabel (text) || taken.contains (text))
            return;
        taken.add (text);
    }
};

juce::String metaText (const juce::MidiMessage& message)
{
    const auto length = message.getMetaEventLength();
    // A meta event has at least three bytes before its text: 0xFF, the type and the length. A
    // declared length beyond the remaining bytes is refused, so the decoder does not read past the
    // message.
    if (length < 1 || length > maxTextBytes || length > message.getRawDataSize() - 3)
        return {};
    return MidiTextDecoder::decodeBytes (message.getMetaEventData(), length).trim();
}
} // namespace

juce::String extractInstrumentMetadata (const juce::MidiFile& file, const juce::String& fileNameWithoutExtension, const std::set<int>& noteTrackIndices)
{
    Candidates candidates { fileNameWithoutExtension, {} };
    // A set, so each program is offered once, in ascending number.
    std::set<int> programs;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr)
            continue;
        // Limits the texts only; program changes are collected from every track.
        const bool counted = noteTrackIndices.empty() || noteTrackIndices.count (t) > 0;

        for (int i = 0; i < std::min (track->getNumEvents(), maxEventsPerTrack); ++i)
        {
            const auto* holder = track->getEventPointer (i);
            if (holder == nullptr)
                continue;
            const auto& message = holder->message;

            if (message.isProgramChange())
            {
                programs.insert (message.getProgramChangeNumber());
                continue;
            }
            if (! counted || ! message.isMetaEvent())
                continue;

            const auto type = message.getMetaEventType();
            if (type != trackNameMeta && type != instrumentNameMeta && type != textMeta)
                continue;
            const auto text = metaText (message);
            // Track and instrument names pass as they are, whereas a general text event may hold
            // anything and has to mention an instrument.
            if (text.isEmpty() || (type == textMeta && ! namesAnInstrument (text)))
                continue;
            candidates.offer (text);
        }
    }

    for (const auto program : programs)
        candidates.offer (juce::MidiMessage::getGMInstrumentName (program));

    return candidates.taken.joinIntoString ("; ");
}
