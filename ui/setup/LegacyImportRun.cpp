/*
 * Imports on a pool thread and carries the outcome back to the message thread in a nested lambda.
 * The worker counts failed items; the posted lambda logs, stores the flag, shows the dialog and
 * calls the completion, in that order.
 */
#include "ui/setup/LegacyImportRun.h"

#include "app/legacy/LegacyMigration.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "ui/toolkit/QuilloMessageDialog.h"

namespace quillo::ui
{
void runLegacyImport (juce::ThreadPool& pool, juce::Component& window, std::shared_ptr<std::atomic<bool>> closing,
                      bool overwrite, std::function<void()> completion)
{
    pool.addJob ([safe = juce::Component::SafePointer<juce::Component> (&window), closing, overwrite,
                  completion = std::move (completion)] {
        LegacyMigration migration (PathProvider::legacyChild ({}), {});
        const auto results = migration.run (migration.detectAvailable(), overwrite);
        int failed = 0;
        for (const auto& result : results)
            if (result.status == LegacyMigration::ItemResult::Failed)
                ++failed;
        juce::MessageManager::callAsync ([safe, closing, failed, completion] {
            // Tested on the message thread, where components are deleted, so the window cannot
            // vanish between this line and the dialog.
            if (safe == nullptr || closing->load())
                return;
            QuilloLog::write ("legacy import: finished (" + juce::String (failed) + " failed)");
            // One failed item is enough to leave the flag as it was, so SetupFlow::readInputs()
            // can still find the import open at a later start-up.
            if (failed == 0)
                QuilloSettings().setValue ("legacyImportCompleted", true);
            QuilloMessageDialog::show (safe.getComponent(), TRANS ("Import from Quillo"),
                                       failed == 0 ? TRANS ("Your Quillo data has been imported.")
                                                   : TRANS ("Some of your Quillo data could not be imported. See the log for details."),
                                       nullptr);
            if (completion)
                completion();
        });
    });
}
} // namespace quillo::ui
