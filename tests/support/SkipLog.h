#pragma once

namespace quillo::test
{
// With QUILLO_TEST_SKIP_LOG set, every skipped test appends one line to that file:
// its name and the reason it gave, so a run can sum up why tests did not run.
void installSkipLogIfAsked();
} // namespace quillo::test
