#pragma once

#include "core/neural/SteppedModel.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

// The chord-conditioned melody model ("chord_improv.onnx") held to its tensor
// contract: one step takes 75 floats (a chord part and a melody event) and
// answers 38 logits, keeping three LSTM layers' states between steps. Built
// inside one algorithm run and used by that run's thread only.
class ChordImprovRnn
{
public:
    using IoInfo = quillo::neural::TensorInfo;

    static constexpr int inputSize = 75;
    static constexpr int logitCount = 38;
    static constexpr int stateSize = 256;

    static const std::array<const char*, 7> kInputNames;
    static const std::array<const char*, 7> kOutputNames;
    static const std::vector<int64_t> kInputShape, kStateShape, kLogitsShape;

    // Opens the model (the real runtime unless a test passes its own opener) and
    // checks the contract; throws std::runtime_error on any failure.
    explicit ChordImprovRnn (const std::string& modelPath,
                             const quillo::neural::SessionOpener& openSession = quillo::neural::openRuntimeSession);

    void reset();
    std::array<float, logitCount> step (const std::array<float, inputSize>& encoded);

    std::vector<IoInfo> inputInfo() const { return model.inputInfo(); }
    std::vector<IoInfo> outputInfo() const { return model.outputInfo(); }
    void assertIoContract() const { model.assertIoContract(); }
    void dumpIo (std::ostream& out) const { model.dumpIo (out); }

    // The last input and the six states (h0, c0, h1, c1, h2, c2 in contract order).
    const float* inputBuffer() const { return model.inputBuffer(); }
    const float* stateBuffer (size_t index) const { return model.stateBuffer (index); }

private:
    quillo::neural::SteppedModel model;
};
