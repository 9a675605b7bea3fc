#pragma once

#include "core/neural/NeuralSession.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillo::test
{
// An in-process stand-in for the neural runtime: it reports the IO it is given,
// answers each run from a test's own function and fails on request at the n-th
// run (1-based), so the wrappers and algorithms are tested without a model file.
class FakeNeuralSession : public neural::NeuralSession
{
public:
    // Fills the outputs (each sized from its declared shape, open dimensions as 1;
    // a test may resize one to break the contract) from the inputs of one run.
    using Step = std::function<void (const std::vector<neural::FloatTensor>& inputs, std::vector<std::vector<float>>& outputs)>;

    FakeNeuralSession (std::vector<neural::TensorInfo> in, std::vector<neural::TensorInfo> out, Step stepFunction, int failAt = 0)
        : inputs (std::move (in)), outputs (std::move (out)), step (std::move (stepFunction)), failAtRun (failAt)
    {
    }

    std::vector<neural::TensorInfo> inputInfo() const override { return inputs; }
    std::vector<neural::TensorInfo> outputInfo() const override { return outputs; }

    void run (const std::vector<neural::FloatTensor>& in, const std::vector<neural::FloatTensor>& out) override
    {
        if (runCounter != nullptr)
            ++*runCounter;
        if (++runs == failAtRun)
            throw std::runtime_error ("fake runtime failure at run " + std::to_string (runs));
        std::vector<std::vector<float>> data;
        for (const auto& info : outputs)
        {
            size_t count = 1;
            for (const auto d : info.shape)
                count *= d > 0 ? (size_t) d : 1;
            data.emplace_back (count, 0.0f);
        }
        step (in, data);
        for (size_t i = 0; i < out.size() && i < data.size(); ++i)
            neural::copyOutput (data[i].data(), data[i].size(), outputs[i].elementType, out[i], i);
    }

    int runs = 0;
    int* runCounter = nullptr; // also counts the runs here when set (it outlives the session)

private:
    std::vector<neural::TensorInfo> inputs, outputs;
    Step step;
    int failAtRun;
};

// The attention melody model's contract, as a fake session's IO.
std::vector<neural::TensorInfo> attentionInputs();
std::vector<neural::TensorInfo> attentionOutputs();

// Logits from the current input, every state output its input plus 1.
using LogitsFunction = std::function<void (const float* encoded, float* logits)>;
FakeNeuralSession::Step attentionStep (LogitsFunction logits);

// An opener handing out one fake of this IO per open; `runCounter` (if given)
// counts the runs of all of them.
neural::SessionOpener fakeOpener (std::vector<neural::TensorInfo> in, std::vector<neural::TensorInfo> out, LogitsFunction logits,
                                  int failAtRun = 0, int* runCounter = nullptr);
neural::SessionOpener fakeAttentionOpener (LogitsFunction logits, int failAtRun = 0, int* runCounter = nullptr);

// The chord-conditioned melody and the drum model's contracts.
std::vector<neural::TensorInfo> chordImprovInputs();
std::vector<neural::TensorInfo> chordImprovOutputs();
std::vector<neural::TensorInfo> drumKitInputs();
std::vector<neural::TensorInfo> drumKitOutputs();

// The trio's eight sessions, told apart by file name: the encoder answers mu
// from `mu` (when set), the conductor row b of emb as z + b, an initialiser its
// four states as the embedding, a step its states plus 1 and its logits from
// `logits` (track, the step's inputs, logits). `change` may alter one file's IO;
// `failAtRun` fails the n-th run over all sessions.
struct FakeTrio
{
    std::function<void (int track, const std::vector<neural::FloatTensor>& inputs, float* logits)> logits;
    std::function<void (const float* features, float* mu)> mu;
    std::function<void (const std::string& fileName, std::vector<neural::TensorInfo>& in, std::vector<neural::TensorInfo>& out)> change;
    int failAtRun = 0;
};
neural::SessionOpener fakeTrioOpener (FakeTrio trio);
} // namespace quillo::test
