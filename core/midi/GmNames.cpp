/*
 * Turns a 0-based General MIDI program number into display text by using it directly as an index
 * into a fixed name table. A second table names the instrument families. Both are constant arrays
 * of string literals, so lookups share no changing state and need no call order.
 */
#include "core/midi/GmNames.h"

namespace quillo
{
// The position is the program number, so an entry must not be moved, added or dropped on its own:
// the names after it would shift. A list shorter than 128 would still compile and leave null
// pointers at the end.
const std::array<const char*, 128> kGMInstrumentNames { {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano", "Electric Piano 1",
    "Electric Piano 2", "Harpsichord", "Clavinet", "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba",
    "Xylophone", "Tubular Bells", "Dulcimer", "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ",
    "Reed Organ", "Accordion", "Harmonica", "Tango Accordion", "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)", "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar",
    "Distortion Guitar", "Guitar Harmonics", "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)",
    "Fretless Bass", "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello",
    "Contrabass", "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp", "Timpani", "String Ensemble 1",
    "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs", "Voice Oohs", "Synth Choir",
    "Orchestra Hit", "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1",
    "Synth Brass 2", "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
    "Clarinet", "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)", "Lead 5 (charang)",
    "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)", "Pad 1 (new age)", "Pad 2 (warm)",
    "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)", "FX 6 (goblins)",
    "FX 7 (echoes)", "FX 8 (sci-fi)", "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
    "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom", "Synth Drum", "Reverse Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring", "Helicopter", "Applause",
    "Gunshot",
} };

// Eight consecutive programs share an entry, so program / 8 is the index: Violin is program 40,
// and 40 / 8 = 5 gives "Strings". NEEDS_TRANS only marks the text for translation; the stored
// string stays untranslated.
const std::array<const char*, 16> kGmCategories { {
    NEEDS_TRANS ("Piano"), NEEDS_TRANS ("Chromatic Perc"), NEEDS_TRANS ("Organ"), NEEDS_TRANS ("Guitar"), NEEDS_TRANS ("Bass"), NEEDS_TRANS ("Strings"), NEEDS_TRANS ("Ensemble"), NEEDS_TRANS ("Brass"), NEEDS_TRANS ("Reed"), NEEDS_TRANS ("Pipe"), NEEDS_TRANS ("Synth Lead"),
    NEEDS_TRANS ("Synth Pad"), NEEDS_TRANS ("Synth FX"), NEEDS_TRANS ("Ethnic"), NEEDS_TRANS ("Percussive"), NEEDS_TRANS ("Sound FX"),
} };
} // namespace quillo

juce::String QuilloGM::gmInstrumentName (int program)
{
    // Must come before the cast to size_t below, where a negative program would become a huge
    // index.
    if (program < 0 || program > 127)
        return "---";
    // The number shown is 1-based and three digits wide: program 40 gives "041 - Violin".
    return juce::String (program + 1).paddedLeft ('0', 3) + " - " + quillo::kGMInstrumentNames[(size_t) program];
}
