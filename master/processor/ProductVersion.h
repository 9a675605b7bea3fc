#pragma once

namespace quillo::master
{
// The Doruvu's version as it reports it: the about text, usage reports and
// the algorithm version of remotely generated variations.
inline constexpr const char* productVersion = "v2.3.1";
} // namespace quillo::master
