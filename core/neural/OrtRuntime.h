#pragma once

#include <string>

// The process's binding of ONNX Runtime 1.17.3 (function table version 17),
// made once on first use from the library beside our binary. Any thread.
namespace quillo::neural
{
struct OrtTable;

// The bound table, or null with the reason (library missing, wrong version, or a
// failed self-check of the table's positions) in `error`.
const OrtTable* runtimeTable (std::string& error);
} // namespace quillo::neural
