/*
 * Holds the current session's name until endSession logs and clears it; with no name, ending does
 * nothing, so repeats are harmless.
 */
#include "master/processor/GenerationsManager.h"

#include "app/log/QuilloLog.h"

GenerationsManager::GenerationsManager (juce::File generationsRoot) : root (std::move (generationsRoot)) {}

GenerationsManager::~GenerationsManager()
{
    endSession();
}

void GenerationsManager::endSession()
{
    if (sessionName.isEmpty())
        return;
    QuilloLog::write ("GenerationsManager: Ending session " + sessionName);
    sessionName.clear();
}
