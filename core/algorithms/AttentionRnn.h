#pragma once

#include "core/neural/SteppedModel.h"

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The attention melody model ("attention_rnn.onnx") held to its tensor contract:
// one step takes 74 encoded floats and answers 40 logits, keeping the two LSTM
// layers' states and the attention window between steps. Built inside one
// algorithm run and used by that run's thread only.
class AttentionRnn
{
public:
    using IoInfo = quillo::neural::TensorInfo;

    static constexpr int inputSize = 74;
    static constexpr int logitCount = 40;
    static constexpr int stateSize = 512;
    static constexpr int attentionLength = 40;

    static const std::array<const char*, 7> kInputNames;
    static const std::array<const char*, 7> kOutputNames;
    static const std::vector<int64_t> kInputShape, kStateShape, kPrevAttnShape, kAttnStatesShape, kLogitsShape;

    // Opens the model (the real runtime unless a test passes its own opener) and
    // checks the contract; throws std::runtime_error on any failure.
    explicit AttentionRnn (const std::string& modelPath,
                           const quillo::neural::SessionOpener& openSession = quillo::neural::openRuntimeSession);

    void reset();
    std::array<float, logitCount> step (const std::array<float, inputSize>& encoded);

    std::vector<IoInfo> inputInfo() const;
    std::vector<IoInfo> outputInfo() const;
    void assertIoContract() const;
    void dumpIo (std::ostream& out) const;

private:
    quillo::neural::SteppedModel model;
};
