#pragma once

namespace LibraryBrowse
{
// Which fingerprint lists the similarity ranking weighs; any other value ranks by
// melody 0.6 and rhythm 0.4.
enum class SimilarityMode
{
    Combined = 0,
    Melody = 1,
    Rhythm = 2,
    Chords = 3,
    Arpeggios = 4
};

enum class DuplicateStrictness
{
    SameSize = 0,
    SizeWithin2Percent = 1,
    SameSizeAndKey = 2
};
} // namespace LibraryBrowse
