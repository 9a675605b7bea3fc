/*
 * Holds the genres in a map and serves copies of them, their stored form and the tables for
 * matching. Every entry enters through insert, which takes the key from the genre itself, so key
 * and name agree. Adding, removing and updating change the map first and then call the listeners,
 * while loading and the defaults stay silent. Detection reads the whole map, builds fresh tables
 * from it and passes them to the static matching functions.
 */
#include "core/genres/GenreManager.h"

namespace
{
// Fields not set here keep their defaults, so a seed is enabled and has no pinned folders.
GenreDefinition seed (const char* name, juce::uint32 colour, std::initializer_list<const char*> keywords)
{
    GenreDefinition genre;
    genre.name = name;
    genre.colour = colour;
    for (const auto* keyword : keywords)
        genre.keywords.add (keyword);
    return genre;
}
} // namespace

GenreManager::GenreManager()
{
    setupDefaults();
}

// The order of this list matters, because setupDefaults picks by position. Keywords are written as
// people spell them and normalised only when the tables are built: "dance-pop" becomes "dance
// pop", which is longer than "dance" and so is tried first, giving Pop rather than Dance/EDM.
std::vector<GenreDefinition> GenreManager::getDefaultGenreSeeds()
{
    return {
        seed ("Dance/EDM", 0xFFE91E63,
              { "dance", "edm", "house", "trance", "techno", "electro", "electronic", "electronica", "dubstep",
                "hardstyle", "garage", "disco", "ambient", "chillout", "downtempo", "drum and bass", "breakbeat",
                "minimal", "dnb", "synthwave", "vaporwave", "deep house", "tech house", "progressive house",
                "goa trance", "psytrance", "psy trance", "acid house", "future bass", "idm", "ebm", "electroclash" }),
        seed ("Hip-Hop", 0xFF9C27B0,
              { "hip hop", "hiphop", "hip-hop", "trap", "rap", "boom bap", "grime", "drill", "lofi", "lo-fi" }),
        seed ("Rock", 0xFFEF5350,
              { "rock", "punk", "grunge", "alternative", "indie rock", "hard rock", "classic rock", "shoegaze",
                "post-rock", "prog rock", "new wave", "emo", "post-punk", "britpop", "progressive rock", "math rock" }),
        seed ("Metal", 0xFF78909C,
              { "metal", "death metal", "black metal", "thrash", "doom", "metalcore", "power metal", "heavy metal",
                "nu metal", "progressive metal" }),
        seed ("R&B/Soul", 0xFFAB47BC,
              { "rnb", "r&b", "soul", "neo soul", "motown", "gospel", "funk", "neo-soul", "new jack swing",
                "quiet storm" }),
        seed ("Pop", 0xFF42A5F5,
              { "pop", "synth pop", "synthpop", "electropop", "indie pop", "dance-pop", "k-pop", "j-pop" }),
        seed ("Jazz", 0xFFFFCA28,
              { "jazz", "bebop", "swing", "fusion", "smooth jazz", "big band", "cool jazz", "free jazz",
                "jazz fusion" }),
        seed ("Classical", 0xFF66BB6A,
              { "classical", "orchestra", "symphony", "symphonic", "symphonie", "chamber", "baroque", "romantic",
                "klassik", "barock", "opera", "sonata", "concerto" }),
        seed ("Country/Folk", 0xFF8D6E63,
              { "country", "folk", "bluegrass", "americana", "celtic", "honky tonk", "outlaw country" }),
        seed ("World", 0xFFFFA726,
              { "world", "afrobeat", "afro", "flamenco", "schlager", "volksmusik", "walzer", "waltz", "polka" }),
        seed ("Blues", 0xFF5C6BC0, { "blues", "delta blues", "chicago blues", "rhythm and blues" }),
        seed ("Reggae/Ska", 0xFF26A69A, { "reggae", "ska", "dub", "dancehall", "rocksteady" }),
        seed ("Soundtrack", 0xFF7E57C2,
              { "soundtrack", "cinematic", "film score", "game music", "ost", "chiptune", "8-bit", "8bit", "anime",
                "video game", "trailer" }),
        seed ("Latin", 0xFFFF7043,
              { "latin", "salsa", "samba", "tango", "bossa nova", "reggaeton", "merengue", "bachata", "cumbia",
                "mambo", "bolero" }),
    };
}

void GenreManager::setupDefaults()
{
    // Seeds 1, 2, 3, 5 and 6.
    const auto seeds = getDefaultGenreSeeds();
    // These positions are Dance/EDM, Hip-Hop, Rock, R&B/Soul and Pop. A seed inserted before Pop
    // shifts the ones after it, and these numbers must then move too.
    for (const auto index : { 0, 1, 2, 4, 5 })
        insert (seeds[(size_t) index]);
}

void GenreManager::loadFromConfiguration (const juce::var& stored)
{
    genresByName.clear();
    setupDefaults();

    // The defaults are already in place here, so a value that is no array leaves exactly those. An
    // array clears them again even when it is empty, so a user who deleted every genre doesn't get
    // the defaults back.
    const auto* elements = stored.getArray();
    if (elements == nullptr)
        return;

    genresByName.clear();
    for (const auto& element : *elements)
    {
        auto genre = GenreDefinition::fromVar (element);
        // An element without a name has no usable key and is dropped; so is an element that is no
        // object, since fromVar gives it an empty name. Of two elements with the same name, the
        // later one replaces the earlier completely.
        if (genre.name.isNotEmpty())
            insert (genre);
    }
}

juce::var GenreManager::saveToConfiguration() const
{
    juce::Array<juce::var> array;
    // Elements come out in the map's name order, not in the order they were added.
    for (const auto& [name, genre] : genresByName)
        array.add (genre.toVar());
    return array;
}

void GenreManager::addGenre (const GenreDefinition& genre)
{
    insert (genre);
    notify();
}

void GenreManager::removeGenre (const juce::String& name)
{
    // An unknown name erases nothing, but the listeners are called all the same.
    genresByName.erase (name);
    notify();
}

void GenreManager::updateGenre (const juce::String& oldName, const GenreDefinition& genre)
{
    // On a rename the old key must go, or the genre would exist under both names. When the new
    // name already belongs to another genre, that one is replaced: with "Rock" and "Pop" stored,
    // renaming "Rock" to "Pop" leaves a single "Pop". An unknown old name makes this a plain
    // insert.
    if (oldName != genre.name)
        genresByName.erase (oldName);
    insert (genre);
    notify();
}

std::optional<GenreDefinition> GenreManager::getGenre (const juce::String& name) const
{
    const auto found = genresByName.find (name);
    if (found == genresByName.end())
        return std::nullopt;
    // A copy: changing it has no effect on the map until it is passed to updateGenre.
    return found->second;
}

std::vector<GenreDefinition> GenreManager::getAllGenres() const
{
    std::vector<GenreDefinition> genres;
    genres.reserve (genresByName.size());
    for (const auto& [name, genre] : genresByName)
        genres.push_back (genre);
    return genres;
}

std::vector<GenreDefinition> GenreManager::getEnabledGenres() const
{
    std::vector<GenreDefinition> genres;
    for (const auto& [name, genre] : genresByName)
        if (genre.enabled)
            genres.push_back (genre);
    return genres;
}

bool GenreManager::isGenre (const juce::String& name) const
{
    return genresByName.count (name) > 0;
}

juce::StringArray GenreManager::getGenreNames() const
{
    juce::StringArray names;
    for (const auto& [name, genre] : genresByName)
        names.add (name);
    return names;
}

void GenreManager::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener); // ignores listeners already present
}

void GenreManager::removeListener (Listener* listener)
{
    // The list keeps plain pointers, so a listener has to be removed before it is destroyed, or
    // the next notify calls into a dead object.
    listeners.remove (listener);
}

GenreManager::MatchSnapshot GenreManager::getMatchSnapshot() const
{
    // Disabled genres are passed along too, because buildMatchEntries skips them itself. The
    // result doesn't follow later changes: a worker keeps matching by the old genres until it is
    // handed a new snapshot.
    return buildMatchSnapshot (getAllGenres());
}

juce::String GenreManager::detectGenre (const juce::String& filePath) const
{
    return matchGenre (filePath, getMatchSnapshot());
}

void GenreManager::insert (const GenreDefinition& genre)
{
    // Replaces the whole definition under an existing name, with no merging of keywords or pins.
    genresByName.insert_or_assign (genre.name, genre);
}

void GenreManager::notify()
{
    // The framework's list stays safe when a listener removes itself or another. It keeps the
    // address of its local iterator while the call runs and drops it before returning, which
    // gcc 12 at -O2 and above takes for a dangling pointer.
#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    // Runs on the caller's thread before the changing method returns. The map is already up to
    // date, so a listener may query the new genres from its callback.
    listeners.call ([] (Listener& listener) { listener.genresChanged(); });
#if defined(__GNUC__) && ! defined(__clang__)
    #pragma GCC diagnostic pop
#endif
}
