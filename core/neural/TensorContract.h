#pragma once

#include "core/neural/NeuralSession.h"

#include <ostream>
#include <string>
#include <vector>

// The tensor contract of a model file and the one check every model wrapper
// runs at construction, with the texts its errors carry. Stateless; any thread.
namespace quillo::neural
{
// One expected input or output: its name and exact shape, always float32.
struct TensorSpec
{
    const char* name = nullptr;
    std::vector<int64_t> shape;
};

// Counts first (prefix + "input count mismatch: expected n, got m", then the
// outputs), then each input and output in order against name, float32 and
// shape; the first difference throws std::runtime_error. Labels are
// prefix + "input[i]" and prefix + "output[i]".
void assertContract (const std::vector<TensorInfo>& inputs, const std::vector<TensorInfo>& outputs,
                     const std::vector<TensorSpec>& expectedInputs, const std::vector<TensorSpec>& expectedOutputs,
                     const std::string& prefix = {});

// "inputs: n" and one line per input, then the same for the outputs.
void dumpIo (std::ostream& out, const std::vector<TensorInfo>& inputs, const std::vector<TensorInfo>& outputs);
} // namespace quillo::neural
