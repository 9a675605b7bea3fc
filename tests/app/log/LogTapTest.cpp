/*
 * Checks that a tap, built around a function, is handed what QuilloLog::write logs for as long as
 * the tap exists. Messages are collected in local string arrays and compared after the writes.
 * Lifetime is the control: destroying a tap ends its deliveries, even when another tap's function
 * does it in the middle of a message.
 */
#include "app/log/LogTap.h"

#include "app/log/QuilloLog.h"

#include <gtest/gtest.h>

#include <memory>

using QuilloLog::LogTap;

TEST (LogTap, AttachedTapsSeeEachMessageInOrderAndDetachedOnesNothing)
{
    juce::StringArray first, second;
    auto firstTap = std::make_unique<LogTap> ([&first] (const juce::String& m) { first.add (m); });
    {
        const LogTap secondTap ([&second] (const juce::String& m) { second.add (m); });
        QuilloLog::write ("[Test] one");
        QuilloLog::write ("[Test] two");
    }
    QuilloLog::write ("[Test] three");
    firstTap.reset();
    QuilloLog::write ("[Test] four");

    EXPECT_EQ (first, juce::StringArray ({ "[Test] one", "[Test] two", "[Test] three" }));
    EXPECT_EQ (second, juce::StringArray ({ "[Test] one", "[Test] two" }));
}

TEST (LogTap, ATapMayLogAndEndAnotherTapFromItsFunction)
{
    juce::StringArray seen, later;
    std::unique_ptr<LogTap> secondTap;
    const LogTap firstTap ([&] (const juce::String& m)
    {
        seen.add (m);
        if (m == "[Test] go")
        {
            // The write below calls this function again, but its text fails the comparison, so the
            // nesting ends after one level.
            secondTap.reset();
            QuilloLog::write ("[Test] from the tap");
        }
    });
    secondTap = std::make_unique<LogTap> ([&later] (const juce::String& m) { later.add (m); });

    QuilloLog::write ("[Test] go");

    EXPECT_EQ (seen, juce::StringArray ({ "[Test] go", "[Test] from the tap" }));
    EXPECT_TRUE (later.isEmpty()) << "an ended tap is not called, not even for the message under way: "
                                  << later.joinIntoString ("|");
}
