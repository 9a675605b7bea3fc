#pragma once

#include "core/neural/SteppedModel.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

// The drum model ("drum_kit_rnn.onnx") held to its tensor contract: one step
// takes 518 floats (a hit-set one-hot and the position counter) and answers 512
// logits, keeping three LSTM layers' states and an attention window over the
// last 32 outputs between steps. Built inside one algorithm run and used by
// that run's thread only.
class DrumKitRnn
{
public:
    using IoInfo = quillo::neural::TensorInfo;

    static constexpr int inputSize = 518;
    static constexpr int logitCount = 512;
    static constexpr int stateSize = 256;
    static constexpr int attentionLength = 32;

    static const std::array<const char*, 9> kInputNames;
    static const std::array<const char*, 9> kOutputNames;
    static const std::vector<int64_t> kInputShape, kStateShape, kPrevAttnShape, kAttnStatesShape, kLogitsShape;

    // Opens the model (the real runtime unless a test passes its own opener) and
    // checks the contract; throws std::runtime_error on any failure.
    explicit DrumKitRnn (const std::string& modelPath,
                         const quillo::neural::SessionOpener& openSession = quillo::neural::openRuntimeSession);

    void reset();
    std::array<float, logitCount> step (const std::array<float, inputSize>& encoded);

    std::vector<IoInfo> inputInfo() const { return model.inputInfo(); }
    std::vector<IoInfo> outputInfo() const { return model.outputInfo(); }
    void assertIoContract() const { model.assertIoContract(); }
    void dumpIo (std::ostream& out) const { model.dumpIo (out); }

    // The last input and the eight states in contract order.
    const float* inputBuffer() const { return model.inputBuffer(); }
    const float* stateBuffer (size_t index) const { return model.stateBuffer (index); }

private:
    quillo::neural::SteppedModel model;
};
