/*
 * Collects log files and a system summary into a private staging folder and packs them into one
 * zip. After the user agrees, generateDiagnosticReport gathers the folders and the summary, then
 * hands copies of them to a job on the lane, where build does the file work. The job posts its
 * result back, and that step clears the shared building flag and shows the outcome. The flag lets
 * one report run at a time across the windows that share this code.
 */
#include "ui/settings/DiagnosticReport.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/DesktopOpen.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"
#include "app/platform/NewFolder.h"
#include "app/settings/QuilloSettings.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SharedPainters.h"

#include <atomic>

namespace quillo::ui
{
namespace DiagnosticReport
{
    namespace
    {
        // One place to look for logs. The prefix goes before the file name in the report, so equal
        // names from different programs stay apart.
        struct DawSource
        {
            const char* prefix;
            const char* folder; // below the home folder
            const char* pattern;
            bool recursive;
            const char* pathMustContain; // empty: no condition
            const char* nameMustContain;
        };

        const DawSource kSources[] = {
            { "Bitwig_", "Library/Logs/Bitwig", "*.log", false, "", "" },
            { "Ableton_", "Library/Preferences/Ableton", "Log.txt", true, "", "" },
            { "Logic_", "Library/Logs/CoreAudio", "*.log", false, "", "" },
            { "Cubase_", "Library/Logs/Steinberg", "*.log", false, "", "" },
            { "FLStudio_", "Documents/Image-Line/FL Studio/Support/Logs", "*", true, "", "" },
            { "StudioOne_", "Library/Application Support/PreSonus/Studio One", "*.log", true, "x64", "" },
            { "Crash_", "Library/Logs/DiagnosticReports", "*", false, "", "Quillo" },
        };

        // A name not yet used in the staging folder: a later file with a taken
        // entry name gets " 2", " 3", ... before its extension instead of replacing the first.
        juce::File freeEntry (const juce::File& staging, const juce::String& name)
        {
            auto target = staging.getChildFile (name);
            const auto stem = target.getFileNameWithoutExtension();
            const auto extension = target.getFileExtension();
            // The number is added to the original stem: a second Log.txt with prefix A_ becomes
            // "A_Log 2.txt" and a third "A_Log 3.txt", not "A_Log 2 3.txt".
            for (int n = 2; target.exists(); ++n)
                target = staging.getChildFile (stem + " " + juce::String (n) + extension);
            return target;
        }

        void copyIn (const juce::File& source, const juce::File& staging, const juce::String& name)
        {
            // A cut copy would pass for the whole file in the report.
            juce::String cause;
            // A missing source is skipped without a log line, since many reports will lack some
            // files. A failed copy is logged and the report goes on without that file.
            if (source.existsAsFile() && ! platform::copyToNewFile (source, freeEntry (staging, name), &cause))
                QuilloLog::write (platform::withCause ("Diagnostic report: could not copy " + source.getFullPathName(), cause));
        }

        // Taken with exchange when the user agrees, and given back either with the posted result
        // or when the job could not be started.
        std::atomic<bool> building { false };
    } // namespace

    Sources Sources::forUser()
    {
        Sources sources;
        sources.home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        sources.logFile = QuilloLog::getLogFile();
        sources.settingsFile = QuilloSettings().getSettingsFile();
        sources.downloads = PathProvider::getDownloadsFolder();
        sources.tempFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
        return sources;
    }

    juce::String summaryText()
    {
        juce::StringArray lines;
        lines.add ("Quillo Diagnostic Report");
        lines.add ("Generated: " + juce::Time::getCurrentTime().toString (true, true, true, false));
        lines.add ({});
        lines.add ("OS: " + juce::SystemStats::getOperatingSystemName());
        lines.add ("CPU: " + juce::SystemStats::getCpuModel() + " (" + juce::String (juce::SystemStats::getNumCpus()) + " cores)");
        // Whole-number division drops the remainder: 8000 MB is shown as 7 GB.
        lines.add ("RAM: " + juce::String (juce::SystemStats::getMemorySizeInMegabytes() / 1024) + " GB");
        lines.add ("JUCE: " + juce::SystemStats::getJUCEVersion());
        lines.add ("Screens (logical pixels):");
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            lines.add ("  " + QuilloScreenInfo::formatDisplayLine (display));
        // Joining puts breaks only between lines, so the last one is added by hand.
        return lines.joinIntoString ("\r\n") + "\r\n";
    }

    bool isRecentAndSmall (const juce::File& file, juce::int64 cutoffMs)
    {
        const auto modified = file.getLastModificationTime().toMilliseconds();
        const auto size = file.getSize();
        // The age limit is inclusive and the size limit is not: a file of 2,097,151 bytes passes,
        // one of 2,097,152 does not. A modification time in the future also passes.
        return modified >= cutoffMs && size < kMaxBytes;
    }

    juce::File build (const Sources& sources, const juce::String& summary, juce::Time now)
    {
        // Always a new private folder: never one someone prepared for us.
        auto staging = sources.tempFolder.getChildFile ("Quillo_Diag_" + juce::String (now.toMilliseconds()));
        // Makes up to 100 attempts: the plain name, then the endings _2 to _100. After that it
        // gives up with an empty file, before anything has been copied.
        for (int n = 2; ! platform::createNewPrivateFolder (staging); ++n)
        {
            if (n > 100)
                return {};
            staging = sources.tempFolder.getChildFile ("Quillo_Diag_" + juce::String (now.toMilliseconds()) + "_"
                                                       + juce::String (n));
        }

        // The other two logs are looked up beside the main log file. These four files go in
        // whatever their age and size; the limits below apply only to the table of sources.
        const auto logFolder = sources.logFile.getParentDirectory();
        copyIn (sources.logFile, staging, "plugin.log");
        copyIn (logFolder.getChildFile ("activity.log"), staging, "activity.log");
        copyIn (logFolder.getChildFile ("corrupted.log"), staging, "corrupted.log");
        copyIn (sources.settingsFile, staging, "settings.json");

        // kMaxAgeMs is 48 hours: 2 x 86,400,000 ms. The cut-off is measured from the now passed
        // in, so one moment serves the whole build.
        const auto cutoff = now.toMilliseconds() - kMaxAgeMs;
        for (const auto& source : kSources)
        {
            const auto folder = sources.home.getChildFile (source.folder);
            // A program that is not installed usually has no such folder, which is no error.
            if (! folder.isDirectory())
                continue;
            for (const auto& file : folder.findChildFiles (juce::File::findFiles, source.recursive, source.pattern))
            {
                // An empty condition is contained in every string and so lets the file pass. The
                // path condition looks at the full path, so a folder name can satisfy it. The text
                // tests run before the one that asks the disk for time and size.
                if (! file.getFullPathName().contains (source.pathMustContain)
                    || ! file.getFileName().contains (source.nameMustContain) || ! isRecentAndSmall (file, cutoff))
                    continue;
                copyIn (file, staging, source.prefix + file.getFileName());
            }
        }
        const auto summaryFile = freeEntry (staging, "Quillo_Diagnostic.txt");
        const auto summaryBytes = summary.toStdString();
        if (! platform::createFileExclusively (summaryFile, summaryBytes.data(), summaryBytes.size(), 0644))
            summaryFile.deleteFile(); // a cut summary would pass for the whole one

        const auto archive = sources.downloads.getChildFile ("Quillo_Diagnostic_" + now.formatted ("%Y-%m-%d_%H-%M-%S") + ".zip");
        // Stays false when the downloads folder is missing or the archive cannot be opened, which
        // gives the caller the same empty result as a failed write.
        bool written = false;
        if (sources.downloads.isDirectory())
        {
            juce::ZipFile::Builder builder;
            // copyIn puts its files directly into the staging folder, so no recursion is needed.
            // The bare file name is passed as the stored path to keep the temp folder out of the
            // zip.
            for (const auto& file : staging.findChildFiles (juce::File::findFiles, false))
                builder.addFile (file, 9, file.getFileName());
            juce::FileOutputStream out (archive, 16384);
            if (out.openedOk() && out.truncate().wasOk())
            {
                // The builder opens the added files only while writing, so the staging folder must
                // exist until this call returns.
                builder.writeToStream (out, nullptr);
                // The stream buffers its output, so a full disk may show only at the flush. The
                // status is read after it for that reason.
                out.flush();
                written = out.getStatus().wasOk();
            }
        }
        staging.deleteRecursively();
        return written ? archive : juce::File();
    }
} // namespace DiagnosticReport

void generateDiagnosticReport (juce::Component* parent, WindowWorkers::Lane& lane)
{
    // The answer comes later, when the parent may be gone, so it is held by a pointer that turns
    // null with it.
    juce::Component::SafePointer<juce::Component> weakParent (parent);
    QuilloMessageDialog::showOkCancel (
        parent, TRANS ("Generate diagnostic report"),
        TRANS ("This creates a zip file containing:\n- Quillo logs and settings\n- System info\n- DAW logs (if found)\n- Crash "
               "logs (if found)\n\nCrash logs may include Windows-level details (module paths, host process info). Feel free "
               "to check the zip before sending it.\n\nSaved to your Downloads folder. Continue?"),
        TRANS ("Continue"), TRANS ("Cancel"), [weakParent, &lane] (bool ok) {
            // The lane goes with the parent that holds it.
            if (! ok || weakParent == nullptr || DiagnosticReport::building.exchange (true))
                return;
            // Reached only when the flag was free; a second request during a build ends above
            // without a message. The summary must be made here and not in the job, because it
            // reads the displays.
            auto sources = DiagnosticReport::Sources::forUser();
            auto summary = DiagnosticReport::summaryText();
            // Off the message thread: a large log never freezes the host.
            const bool started = lane.addJob ([weakParent, sources, summary] {
                const auto archive = DiagnosticReport::build (sources, summary, juce::Time::getCurrentTime());
                // Always: it ends the one build at a time, and its result is shown without the parent too.
                WindowWorkers::postIfAlive ({}, [weakParent, archive] {
                    // Cleared before either message is shown, so a new report can start while the
                    // message is still open.
                    DiagnosticReport::building = false;
                    auto* over = weakParent.getComponent();
                    // The empty file is the only sign of failure that build gives.
                    if (archive == juce::File())
                    {
                        QuilloMessageDialog::show (over, TRANS ("Error"), TRANS ("Failed to create diagnostic report."), nullptr);
                        return;
                    }
                    platform::revealInFileManager (archive);
                    QuilloMessageDialog::show (over, TRANS ("Done"), TRANS ("Saved to:\n{path}").replace ("{path}", archive.getFullPathName()), nullptr);
                });
            });
            if (! started)
            {
                // A job left waiting would run at the next addition, after this answer.
                lane.removePendingJobs();
                // Without a job no result will be posted, so the flag has to be cleared here or
                // later requests would be ignored.
                DiagnosticReport::building = false;
                QuilloMessageDialog::show (weakParent.getComponent(), TRANS ("Error"), TRANS ("Failed to create diagnostic report."), nullptr);
            }
        });
}
} // namespace quillo::ui
