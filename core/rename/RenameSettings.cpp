/*
 * Supplies the ready-made settings behind the rename cards and ties every information part to the
 * boolean that switches it. Reading and writing a switch both go through one lookup, so a part
 * cannot be read from one field and written to another. The name table and the default order
 * follow the numeric values of InfoPart and have to change together with that enum.
 */
#include "core/rename/RenameSettings.h"

namespace QuilloRename
{
// Indexed by the enum value, so a name in the wrong place would store one part under the name of
// another.
const char* const kPartNames[infoPartCount] = { "stem", "oldName", "type", "bpm", "key", "bars", "genre", "folder" };

const std::vector<InfoPart>& defaultInfoOrder()
{
    // Built on the first call and then shared by reference; each new RenameSettings copies it into
    // its own infoOrder.
    static const std::vector<InfoPart> order { InfoPart::stem, InfoPart::oldName, InfoPart::type, InfoPart::bpm,
                                               InfoPart::key,  InfoPart::bars,    InfoPart::genre, InfoPart::folder };
    return order;
}

RenameSettings RenameSettings::fileInfoDefaults()
{
    RenameSettings settings;
    settings.keepOldName = true;
    settings.useBars = true;
    settings.numberingEnabled = true;
    settings.numberingSeparator = "_";
    return settings;
}

RenameSettings RenameSettings::oneNameDefaults (const juce::String& name)
{
    RenameSettings settings;
    settings.card = RenameCard::oneName;
    settings.useInfo = false;
    settings.oneName = name;
    settings.numberingEnabled = true;
    settings.numberingSeparator = " ";
    return settings;
}

RenameSettings RenameSettings::customFrom (const RenameSettings& settings)
{
    auto copy = settings;
    copy.card = RenameCard::custom;
    return copy;
}

namespace
{
    // The flag of a part, const or not as the settings are; null outside the eight parts.
    template <typename Settings>
    auto switchOf (Settings& settings, InfoPart part) -> decltype (&settings.useType)
    {
        // There is no default case; a number cast to InfoPart from outside the enum drops through
        // to the null below, which reads as off and makes a write do nothing.
        switch (part)
        {
            case InfoPart::stem: return &settings.useWordStem;
            case InfoPart::oldName: return &settings.keepOldName;
            case InfoPart::type: return &settings.useType;
            case InfoPart::bpm: return &settings.useBpm;
            case InfoPart::key: return &settings.useKey;
            case InfoPart::bars: return &settings.useBars;
            case InfoPart::genre: return &settings.useGenre;
            case InfoPart::folder: return &settings.useFolder;
        }
        return nullptr;
    }
} // namespace

bool isInfoPartOn (const RenameSettings& settings, InfoPart part)
{
    const auto* on = switchOf (settings, part);
    return on != nullptr && *on;
}

void setInfoPartOn (RenameSettings& settings, InfoPart part, bool on)
{
    if (auto* flag = switchOf (settings, part))
        *flag = on;
}
} // namespace QuilloRename
