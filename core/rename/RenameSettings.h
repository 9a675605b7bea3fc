#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace QuilloRename
{
// The information parts a name can be built from; the values are stored by name.
enum class InfoPart : std::int32_t
{
    stem = 0,
    oldName = 1,
    type = 2,
    bpm = 3,
    key = 4,
    bars = 5,
    genre = 6,
    folder = 7
};

constexpr int infoPartCount = 8;

// The stored names of the parts, indexed by value.
extern const char* const kPartNames[infoPartCount];

// stem, oldName, type, bpm, key, bars, genre, folder.
const std::vector<InfoPart>& defaultInfoOrder();

enum class RenameCard : std::int32_t
{
    fileInfo = 0, // name from information parts
    oneName = 1,  // one fixed name for every file
    custom = 2    // rules edited by the user
};

enum class MoveNumberMode : std::int32_t
{
    numberAtEnd = 0,
    leadingNumberToBack = 1
};

// One complete set of rename settings; a plain copyable value, used on one thread at a
// time. The functions here are pure; any thread.
struct RenameSettings
{
    RenameCard card = RenameCard::fileInfo;
    bool useInfo = true;
    bool useType = true;
    bool useBpm = true;
    bool useKey = true;
    bool useBars = true;
    bool useGenre = false;
    bool useFolder = false;
    bool keepOldName = false;
    bool useWordStem = false;
    bool writeUnsure = false; // write uncertain tempo and key values instead of leaving them out
    std::vector<InfoPart> infoOrder = defaultInfoOrder();
    juce::String separator { "_" };

    bool replaceEnabled = false;
    juce::String find;
    juce::String with;
    bool matchCase = false;

    bool removeEnabled = false;
    std::int32_t firstN = 0;
    std::int32_t lastN = 0;
    bool removeDigits = false;
    bool removeSpaces = false;

    bool moveNumberEnabled = false;
    MoveNumberMode moveNumberMode = MoveNumberMode::numberAtEnd;
    juce::String moveNumberPrefix { "No" };

    bool addEnabled = false;
    juce::String prefix;
    juce::String suffix;
    juce::String insertText;
    std::int32_t insertAt = 0;

    bool numberingEnabled = false;
    std::int32_t numberingStart = 1;
    std::int32_t numberingStep = 1;
    std::int32_t numberingDigits = 3;
    bool numberingAtEnd = true;
    bool numberingPerFolder = true;
    juce::String numberingSeparator { "_" };

    juce::String oneName;
    juce::String wordStem;

    // Old name, type, tempo, key and bars, then a three-digit number.
    static RenameSettings fileInfoDefaults();
    // The name followed by a blank and a three-digit number.
    static RenameSettings oneNameDefaults (const juce::String& name);
    static RenameSettings customFrom (const RenameSettings& settings);

    bool operator== (const RenameSettings&) const = default;
};

// The switch of a part; a value outside the eight parts reads false and sets nothing.
bool isInfoPartOn (const RenameSettings& settings, InfoPart part);
void setInfoPartOn (RenameSettings& settings, InfoPart part, bool on);
} // namespace QuilloRename
