#pragma once

#include "core/neural/NeuralSession.h"
#include "core/neural/TensorContract.h"

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// What the recurrent model wrappers share: one session held to its contract,
// stepped once per event on an encoded input and the recurrent state, both kept
// in one buffer block here; the state tensors are fed in place and the state
// outputs copied back over them. Used by one thread at a time.
namespace quillo::neural
{
class SteppedModel
{
public:
    // A state tensor: its input name, the output that carries its next value, its shape.
    struct State
    {
        const char* inputName = nullptr;
        const char* outputName = nullptr;
        std::vector<int64_t> shape;
    };

    // The states of name tables whose position 0 is the step input and the
    // logits, each state at the position of its shape plus 1.
    template <size_t N>
    static std::vector<State> statesOf (const std::array<const char*, N>& inputNames, const std::array<const char*, N>& outputNames,
                                        const std::vector<std::vector<int64_t>>& shapes)
    {
        std::vector<State> list;
        for (size_t i = 1; i < N; ++i)
            list.push_back ({ inputNames[i], outputNames[i], shapes[i - 1] });
        return list;
    }

    // Calls the runtime hook, opens the session and checks the contract (input,
    // then the states; logits, then the states' outputs); throws on any failure.
    SteppedModel (const std::string& modelPath, const std::string& logId, const SessionOpener& openSession, TensorSpec input,
                  TensorSpec logits, std::vector<State> states);

    // Zeroes the input and every state buffer.
    void reset();

    // Copies the input's element count of floats from `encoded`, runs once and
    // writes the logits' element count of floats to `logits`.
    void step (const float* encoded, float* logits);

    std::vector<TensorInfo> inputInfo() const { return session->inputInfo(); }
    std::vector<TensorInfo> outputInfo() const { return session->outputInfo(); }
    void assertIoContract() const;
    void dumpIo (std::ostream& out) const;

    // The last input and the state buffers, in the order given.
    const float* inputBuffer() const { return buffers.data(); }
    const float* stateBuffer (size_t index) const { return buffers.data() + offsets[index]; }

private:
    std::vector<TensorSpec> expectedInputs() const;
    std::vector<TensorSpec> expectedOutputs() const;

    TensorSpec inputSpec, logitsSpec;
    std::vector<State> states;
    std::vector<size_t> offsets; // of each state in the block
    std::vector<float> buffers;  // the input, then every state: one block
    std::unique_ptr<NeuralSession> session;
};
} // namespace quillo::neural
