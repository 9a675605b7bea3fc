#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// The verbs the galaxy does.
namespace command
{
// The galaxy opens on the file's neighbourhood.
struct ShowInGalaxy
{
    juce::int64 fileId = 0;
};
// The galaxy's points take the saved genres' colours.
struct PushGenreColours
{
};
// A new galaxy layout was built in the library.
struct GalaxyLayoutChanged
{
};
// The file selected on the shown galaxy that has a point there; 0 when none.
struct PlayableGalaxySelection
{
    using Result = juce::int64;
};
// While the library swap runs, scope passes and loads leave the library alone.
struct GalaxyImportRunning
{
    bool running = false;
};
// The scope pass in flight is cancelled and its lane waited for.
struct StopGalaxyScope
{
};
// The layout load's lane is waited for.
struct StopGalaxyLoads
{
};
// The map takes the keys on a later turn of the message loop, if it still shows.
struct FocusGalaxyLater
{
};
// The centre shows the galaxy or the list; changed when it just switched.
struct GalaxyCentreShown
{
    bool shown = false, changed = false;
};
// The galaxy's view takes the keyboard focus.
struct FocusGalaxy
{
};
// The galaxy's running scope pass gives way to a new source.
struct CancelGalaxyScopePass
{
};
// The galaxy shows the file's rating.
struct ShowRatingInGalaxy
{
    juce::int64 fileId = 0;
    int rating = 0;
};
} // namespace command
} // namespace quillo::ui
