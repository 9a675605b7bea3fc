#pragma once

#include "app/log/SingleLevelLogger.h"

#include <memory>

namespace QuilloLog
{
// Owns the module's logger and keeps it installed as the framework's current
// logger for its lifetime. One per module, built on the first logging call of
// whichever thread makes it and destroyed at module exit.
class LoggerHolder
{
public:
    LoggerHolder();
    ~LoggerHolder();

    LoggerHolder (const LoggerHolder&) = delete;
    LoggerHolder& operator= (const LoggerHolder&) = delete;

private:
    std::unique_ptr<SingleLevelLogger> logger;
};
} // namespace QuilloLog
