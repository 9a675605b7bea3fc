/*
 * Steps a recurrent model one event at a time over a single block of floats. The constructor lays
 * out the input and the states in that block, opens the session and checks its tensors against the
 * expected ones. Each step passes pointers into the block and has the new states written over the
 * old, so successive calls continue one sequence until reset clears it.
 */
#include "core/neural/SteppedModel.h"

#include <algorithm>

namespace quillo::neural
{
SteppedModel::SteppedModel (const std::string& modelPath, const std::string& logId, const SessionOpener& openSession, TensorSpec input,
                            TensorSpec logits, std::vector<State> stateTensors)
    : inputSpec (std::move (input)), logitsSpec (std::move (logits)), states (std::move (stateTensors))
{
    FloatTensor sizing { nullptr, nullptr, inputSpec.shape };
    size_t total = sizing.elementCount();
    for (const auto& state : states)
    {
        // Taken before the state's size is added: an input of 10 floats and states of 4 and 6 give
        // offsets 10 and 14, total 20.
        offsets.push_back (total);
        total += FloatTensor { nullptr, nullptr, state.shape }.elementCount();
    }
    buffers.assign (total, 0.0f);

    ensureOrtRuntimeInitialized();
    session = openSession (modelPath, logId);
    assertIoContract();
}

void SteppedModel::reset()
{
    std::fill (buffers.begin(), buffers.end(), 0.0f);
}

void SteppedModel::step (const float* encoded, float* logits)
{
    const FloatTensor in { inputSpec.name, buffers.data(), inputSpec.shape };
    std::copy (encoded, encoded + in.elementCount(), buffers.data());

    std::vector<FloatTensor> inputs { in };
    std::vector<FloatTensor> outputs { { logitsSpec.name, logits, logitsSpec.shape } };
    for (size_t i = 0; i < states.size(); ++i)
    {
        // Input and output share this memory, so the session must finish reading the old state
        // before it writes the new one.
        auto* data = buffers.data() + offsets[i];
        inputs.push_back ({ states[i].inputName, data, states[i].shape });
        outputs.push_back ({ states[i].outputName, data, states[i].shape });
    }
    session->run (inputs, outputs);
}

// Has the same order as the input list built in step.
std::vector<TensorSpec> SteppedModel::expectedInputs() const
{
    std::vector<TensorSpec> specs { inputSpec };
    for (const auto& state : states)
        specs.push_back ({ state.inputName, state.shape });
    return specs;
}

std::vector<TensorSpec> SteppedModel::expectedOutputs() const
{
    std::vector<TensorSpec> specs { logitsSpec };
    for (const auto& state : states)
        specs.push_back ({ state.outputName, state.shape });
    return specs;
}

void SteppedModel::assertIoContract() const
{
    assertContract (inputInfo(), outputInfo(), expectedInputs(), expectedOutputs());
}

void SteppedModel::dumpIo (std::ostream& out) const
{
    quillo::neural::dumpIo (out, inputInfo(), outputInfo());
}
} // namespace quillo::neural
