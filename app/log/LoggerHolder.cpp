#include "app/log/LoggerHolder.h"

namespace QuilloLog
{
LoggerHolder::LoggerHolder() : logger (std::make_unique<SingleLevelLogger>())
{
    juce::Logger::setCurrentLogger (logger.get());
}

LoggerHolder::~LoggerHolder()
{
    // Uninstall first, so late messages of the shut-down go to standard error.
    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger (nullptr);
    logger.reset();
}
} // namespace QuilloLog
