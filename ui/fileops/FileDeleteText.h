#pragma once

#include "ui/session/FileContextItem.h"

#include <vector>

namespace quillo::ui
{
// The delete question for the files: the one name quoted, or up to eight names and a count
// of the rest. The names come from the paths, extension included.
juce::String fileDeleteQuestion (const std::vector<FileContextItem>& items);
} // namespace quillo::ui
