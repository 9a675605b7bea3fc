/*
 * Checks how activity events turn into log lines and how dispatch hands them to the registered
 * sinks. A test builds an event, dispatches it, and then compares the names a recording sink
 * collected with the text in the file sink's log. Time stamps vary, so lines go through
 * maskLogText first and compare as text starting with T. The sink list, the source tag and the log
 * file outlive a single test, which is why tests unregister their sinks, reset the tag, and either
 * search the log or empty it first.
 */
#include "app/activity/QuilloActivity.h"

#include "app/log/LogFiles.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using QuilloActivity::detail::FileSink;
using quillo::test::maskLogText;
using quillo::test::readBytes;

namespace
{
ActivityEvent event (ActivityCategory category, const char* name, const char* message = "",
                     std::initializer_list<std::pair<const char*, const char*>> details = {})
{
    ActivityEvent e;
    e.category = category;
    e.name = name;
    e.message = message;
    // Details go in one at a time through set, so the order of this list is the order in which the
    // expected lines print them.
    for (const auto& [key, value] : details)
        e.details.set (key, value);
    return e;
}

// Records what it receives and optionally dispatches once more from inside.
struct RecordingSink : QuilloActivity::Sink
{
    // Names in order of arrival, which shows which of two events a sink got first.
    std::vector<juce::String> names;
    bool redispatch = false;

    void onEvent (const ActivityEvent& e, juce::int64) override
    {
        names.push_back (e.name);
        // The flag is cleared before the nested dispatch, because that dispatch reaches this same
        // sink again. Were it still set then, the calls would recurse without end.
        if (std::exchange (redispatch, false))
            QuilloActivity::dispatch (event (ActivityCategory::System, "nested.event"));
    }
};

// Removes the sinks a test registered, whatever happens.
struct SinkRegistration
{
    // Plain pointers; the sinks belong to the test. A pointer can stand here twice, or belong to a
    // sink the test has already removed, so removeSink has to accept a sink that is no longer
    // registered.
    std::vector<QuilloActivity::Sink*> sinks;
    ~SinkRegistration()
    {
        for (auto* s : sinks)
            QuilloActivity::removeSink (s);
    }
    void add (QuilloActivity::Sink* s)
    {
        sinks.push_back (s);
        QuilloActivity::addSink (s);
    }
};
} // namespace

TEST (QuilloActivity, LineFormatWithAndWithoutTagMessageAndDetails)
{
    const juce::int64 epochMs = 1772874303042;
    struct Case { ActivityEvent e; const char* tag; const char* expected; };
    // The tag, the message and the braces with details appear only when they have content. A line
    // break inside a detail is written unchanged, so one event can span two lines. A number
    // outside the named categories prints as Unknown.
    const Case cases[] = {
        { event (ActivityCategory::Library, "folder.add"), "", "T [Library] folder.add\n" },
        { event (ActivityCategory::Playback, "file.play", "Played a file"), "AU/1a2b3c4d", "T [AU/1a2b3c4d] [Playback] file.play - Played a file\n" },
        { event (ActivityCategory::Settings, "settings.tooltips.set", "", { { "value", "true" } }), "", "T [Settings] settings.tooltips.set {value=true}\n" },
        { event (ActivityCategory::MidiStack, "cell.launch", "Launched", { { "row", "1" }, { "col", "2" }, { "note", "a, b\nc" } }), "VST3/x",
          "T [VST3/x] [MidiStack] cell.launch - Launched {row=1, col=2, note=a, b\nc}\n" },
        { event ((ActivityCategory) 10, "odd.category"), "", "T [Unknown] odd.category\n" },
    };
    for (const auto& c : cases)
    {
        // Time and tag are arguments here, so the format is checked without a dispatch or a file.
        const auto line = FileSink::lineFor (c.e, epochMs, c.tag);
        EXPECT_TRUE (line.startsWith (QuilloLog::formatTimeStamp (epochMs))) << line;
        EXPECT_EQ (maskLogText (line), c.expected);
    }
}

TEST (QuilloActivity, DetailKeysCompareWithoutCase)
{
    auto e = event (ActivityCategory::Browse, "x", "", { { "Surface", "list" }, { "count", "1" } });
    // The second set finds the key despite its case. It replaces the value but keeps the first
    // spelling and position: Surface=grid still comes before count.
    e.details.set ("SURFACE", "grid");
    EXPECT_EQ (maskLogText (FileSink::lineFor (e, 0, "")), "T [Browse] x {Surface=grid, count=1}\n");
}

TEST (QuilloActivity, DispatchLogsAndReachesEachSinkOnce)
{
    SinkRegistration registration;
    RecordingSink first, second;
    registration.add (&first);
    // Adding the same sink twice must not deliver an event twice. The null sink and the removal of
    // an unregistered one below must change nothing either.
    registration.add (&first);
    registration.add (&second);
    QuilloActivity::addSink (nullptr);
    RecordingSink never;
    QuilloActivity::removeSink (&never);

    QuilloActivity::setSourceTag ("AU/12345678");
    QuilloActivity::logExportDrag ("grid", -3);
    // The empty tag ends the tagging, so the next line has no bracket for it. Left set, it would
    // also show up in the lines that later tests compare.
    QuilloActivity::setSourceTag ({});
    QuilloActivity::logExportBulk ("file table", 12);

    EXPECT_EQ (first.names, (std::vector<juce::String> { "file.export.drag", "file.export.bulk" }));
    EXPECT_EQ (second.names, first.names);

    const auto log = maskLogText (FileSink::logFile().loadFileAsString());
    // A search and not a comparison of the whole file, since other tests may have written to the
    // same log.
    EXPECT_NE (log.find ("T [AU/12345678] [Browse] file.export.drag - Dragged MIDI export {surface=grid, count=-3}\n"), std::string::npos) << log;
    EXPECT_NE (log.find ("T [Browse] file.export.bulk - Bulk exported MIDI files {surface=file table, count=12}\n"), std::string::npos) << log;

    QuilloActivity::removeSink (&first);
    QuilloActivity::dispatch (event (ActivityCategory::Galaxy, "galaxy.open"));
    EXPECT_EQ (first.names.size(), 2u);
    EXPECT_EQ (second.names.size(), 3u);
}

TEST (QuilloActivity, ASinkMayDispatchFromInsideOnEvent)
{
    SinkRegistration registration;
    RecordingSink outer, later;
    outer.redispatch = true;
    registration.add (&outer);
    registration.add (&later);

    // With the old log gone, the whole file can be compared below.
    FileSink::logFile().deleteFile();
    QuilloActivity::dispatch (event (ActivityCategory::Transform, "outer.event"));

    // The nested event is dispatched while outer is still being served, so later sees it before
    // the outer one. The file has the opposite order, because the log line is written before the
    // sinks are called.
    EXPECT_EQ (later.names, (std::vector<juce::String> { "nested.event", "outer.event" }));
    EXPECT_EQ (maskLogText (FileSink::logFile().loadFileAsString()), "T [Transform] outer.event\nT [System] nested.event\n");
}

TEST (QuilloActivity, ActivityLogLargerThanTenMiBStartsAfresh)
{
    const auto file = FileSink::logFile();
    // Exactly at the limit the file is still appended to, so the new line starts at offset
    // maxLogFileBytes. The size that counts is the one before the write.
    quillo::test::resizeFile (file, QuilloLog::maxLogFileBytes);
    QuilloActivity::dispatch (event (ActivityCategory::Library, "kept"));
    EXPECT_EQ (maskLogText (readBytes (file).substr ((size_t) QuilloLog::maxLogFileBytes)), "T [Library] kept\n");

    // One byte over the limit is enough: the old content goes and the new line stands alone.
    quillo::test::resizeFile (file, QuilloLog::maxLogFileBytes + 1);
    QuilloActivity::dispatch (event (ActivityCategory::Library, "fresh"));
    EXPECT_EQ (maskLogText (readBytes (file)), "T [Library] fresh\n");
}
