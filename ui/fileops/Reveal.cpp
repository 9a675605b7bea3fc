#include "ui/fileops/Reveal.h"

#include "app/activity/QuilloActivity.h"
#include "app/platform/DesktopOpen.h"

namespace quillo::ui
{
void revealInFinder (const juce::File& file)
{
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = "file.reveal";
    event.message = "Revealed in file browser";
    event.details.set ("name", file.getFileName());
    QuilloActivity::dispatch (event);

    // Never JUCE's revealToUser: it hands the path to a shell.
    quillo::platform::revealInFileManager (file);
}
} // namespace quillo::ui
