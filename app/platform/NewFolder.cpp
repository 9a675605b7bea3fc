#include "app/platform/NewFolder.h"

#include <sys/stat.h>

namespace quillo::platform
{
bool createNewPrivateFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    // mkdir fails with EEXIST on anything already there, links included.
    return path.isNotEmpty() && ::mkdir (path.toRawUTF8(), 0700) == 0;
}
} // namespace quillo::platform
