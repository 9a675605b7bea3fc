#pragma once

#include <string>

namespace quillo::test
{
// The python that writes the contract models (tests/support/attention_models.py): always
// Debian's, as the PATH one may be another without onnx.
inline constexpr const char* modelWriterPython = "/usr/bin/python3";

// Whether the real neural runtime and the model writer (Debian's python3-onnx)
// are here; the reason when not.
bool neuralRuntimeReady (std::string& reason);

// Whether this run must have them (scripts/test.sh, CI): then a missing runtime
// fails the test instead of skipping it.
bool neuralRuntimeRequired();
} // namespace quillo::test
