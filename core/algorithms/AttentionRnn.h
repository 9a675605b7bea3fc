#pragma once

#include "core/neural/NeuralSession.h"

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
    static constexpr size_t bufferFloats = inputSize + 4 * stateSize + stateSize + attentionLength * stateSize;

    float* input() { return buffers.data(); }
    float* h0() { return input() + inputSize; }
    float* c0() { return h0() + stateSize; }
    float* h1() { return c0() + stateSize; }
    float* c1() { return h1() + stateSize; }
    float* prevAttn() { return c1() + stateSize; }
    float* attnStates() { return prevAttn() + stateSize; }

    std::unique_ptr<quillo::neural::NeuralSession> session;
    std::vector<float> buffers; // input, h0, c0, h1, c1, prevAttn, attnStates: one block
};
