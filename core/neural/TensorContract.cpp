/*
 * Compares the tensors a model reports with those the caller expects and throws on the first
 * difference; it can also print the reported ones. Both counts are checked before any single
 * tensor, then name, type and shape position by position, so the order of the tensors is part of
 * the contract.
 */
#include "core/neural/TensorContract.h"

#include <stdexcept>

namespace quillo::neural
{
namespace
{
void checkCount (const std::string& what, size_t expected, size_t actual)
{
    if (actual != expected)
        throw std::runtime_error (what + " count mismatch: expected " + std::to_string (expected) + ", got " + std::to_string (actual));
}

// Indexes both lists by the expected length, so the actual list must not be shorter; the count
// check that runs first ensures this.
void checkEach (const std::vector<TensorInfo>& actual, const std::vector<TensorSpec>& expected, const std::string& label)
{
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& info = actual[i];
        const auto& spec = expected[i];
        // Names the position in messages, for example input[1], with the caller's prefix in front.
        const auto at = label + "[" + std::to_string (i) + "]";
        if (info.name != spec.name)
            throw std::runtime_error (at + " name mismatch: expected '" + spec.name + "', got '" + info.name + "'");
        if (info.elementType != elementFloat32)
            throw std::runtime_error (at + " type mismatch for '" + info.name + "': expected float32, got " + elementTypeName (info.elementType));
        // Shapes must be equal in rank and in each dimension: [1,3] does not match [3], though
        // both hold 3 elements.
        if (info.shape != spec.shape)
            throw std::runtime_error (at + " shape mismatch for '" + info.name + "': expected " + shapeText (spec.shape) + ", got "
                                      + shapeText (info.shape));
    }
}

void dumpList (std::ostream& out, const char* title, const std::vector<TensorInfo>& infos)
{
    out << title << infos.size() << "\n";
    for (size_t i = 0; i < infos.size(); ++i)
        out << "  [" << i << "] " << infos[i].name << " " << elementTypeName (infos[i].elementType) << " " << shapeText (infos[i].shape) << "\n";
}
} // namespace

void assertContract (const std::vector<TensorInfo>& inputs, const std::vector<TensorInfo>& outputs,
                     const std::vector<TensorSpec>& expectedInputs, const std::vector<TensorSpec>& expectedOutputs, const std::string& prefix)
{
    // Without the counts, a surplus tensor in the model would go unnoticed by checkEach.
    checkCount (prefix + "input", expectedInputs.size(), inputs.size());
    checkCount (prefix + "output", expectedOutputs.size(), outputs.size());
    checkEach (inputs, expectedInputs, prefix + "input");
    checkEach (outputs, expectedOutputs, prefix + "output");
}

void dumpIo (std::ostream& out, const std::vector<TensorInfo>& inputs, const std::vector<TensorInfo>& outputs)
{
    dumpList (out, "inputs: ", inputs);
    dumpList (out, "outputs: ", outputs);
}
} // namespace quillo::neural
