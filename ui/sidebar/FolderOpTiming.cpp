/*
 * Measures a sidebar operation and logs it as one line. The outermost record publishes itself
 * through the shared current pointer, Step objects add their own lifetime to one of its
 * sub-timers, and its destructor clears the pointer and writes the line.
 */
#include "ui/sidebar/FolderOpTiming.h"

#include "app/log/QuilloLog.h"

#include <cmath>

namespace quillo::ui
{
FolderOpTiming::FolderOpTiming (FolderOpTiming*& c, const char* op, juce::String d)
    : current (c), operation (op), detail (std::move (d)), startMs (juce::Time::getMillisecondCounterHiRes()),
      nested (c != nullptr)
{
    // A nested record leaves the pointer alone, so steps inside it still count towards the outer
    // one.
    if (! nested)
        current = this;
}

FolderOpTiming::~FolderOpTiming()
{
    if (nested)
        return;
    current = nullptr;
    QuilloLog::write (lineFor (juce::Time::getMillisecondCounterHiRes() - startMs));
}

juce::String FolderOpTiming::lineFor (double total) const
{
    const auto ms = [] (double v) { return juce::String ((juce::int64) std::llround (v)); };
    auto line = "[timing] folder-op " + juce::String (operation) + " '" + detail + "'" + " total=" + ms (total)
                + " settings=" + ms (settings) + " files=" + ms (files) + " ms";
    if (total >= 100.0)
    {
        // The rest is time no sub-timer caught: a total of 120 with a sum of 90 leaves 30.
        // Overlapping steps count twice and can push the sum past the total, hence the floor at
        // zero.
        const double sum = exists + probe + list + drumdb + emptyprobe + watched + persist + settings + chips + files;
        line << " | slow-detail exists=" << ms (exists) << " probe=" << ms (probe) << " list=" << ms (list) << " drumdb=" << ms (drumdb)
             << " emptyprobe=" << ms (emptyprobe) << " watched=" << ms (watched) << " persist=" << ms (persist)
             << " chips=" << ms (chips) << " rest=" << ms (juce::jmax (0.0, total - sum)) << " ms";
    }
    return line;
}

FolderOpTiming::Step::Step (FolderOpTiming* c, SubTimer t)
    : record (c), timer (t), startMs (c != nullptr ? juce::Time::getMillisecondCounterHiRes() : 0.0)
{
}

FolderOpTiming::Step::~Step()
{
    if (record != nullptr)
        record->*timer += juce::Time::getMillisecondCounterHiRes() - startMs;
}
} // namespace quillo::ui
