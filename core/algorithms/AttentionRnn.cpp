#include "core/algorithms/AttentionRnn.h"

#include <algorithm>
#include <stdexcept>

using quillo::neural::FloatTensor;

const std::array<const char*, 7> AttentionRnn::kInputNames { "input_encoded", "h0_0", "c0_0", "h0_1", "c0_1", "prev_attn", "attn_states" };
const std::array<const char*, 7> AttentionRnn::kOutputNames { "logits", "h_0", "c_0", "h_1", "c_1", "prev_attn_out", "attn_states_out" };
const std::vector<int64_t> AttentionRnn::kInputShape { 1, inputSize };
const std::vector<int64_t> AttentionRnn::kStateShape { 1, 1, stateSize };
const std::vector<int64_t> AttentionRnn::kPrevAttnShape { 1, stateSize };
const std::vector<int64_t> AttentionRnn::kAttnStatesShape { 1, attentionLength, stateSize };
const std::vector<int64_t> AttentionRnn::kLogitsShape { 1, logitCount };

namespace
{
// Checks one session's inputs or outputs against the names and shapes of the
// contract, in order; the first difference throws.
void checkContract (const std::vector<quillo::neural::TensorInfo>& actual, const std::array<const char*, 7>& names,
                    const std::array<const std::vector<int64_t>*, 7>& shapes, const std::string& label)
{
    using namespace quillo::neural;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto& info = actual[i];
        const auto at = label + "[" + std::to_string (i) + "]";
        if (info.name != names[i])
            throw std::runtime_error (at + " name mismatch: expected '" + names[i] + "', got '" + info.name + "'");
        if (info.elementType != elementFloat32)
            throw std::runtime_error (at + " type mismatch for '" + info.name + "': expected float32, got " + elementTypeName (info.elementType));
        if (info.shape != *shapes[i])
            throw std::runtime_error (at + " shape mismatch for '" + info.name + "': expected " + shapeText (*shapes[i]) + ", got "
                                      + shapeText (info.shape));
    }
}

void dumpList (std::ostream& out, const char* title, const std::vector<quillo::neural::TensorInfo>& infos)
{
    using namespace quillo::neural;
    out << title << infos.size() << "\n";
    for (size_t i = 0; i < infos.size(); ++i)
        out << "  [" << i << "] " << infos[i].name << " " << elementTypeName (infos[i].elementType) << " " << shapeText (infos[i].shape) << "\n";
}
} // namespace

AttentionRnn::AttentionRnn (const std::string& modelPath, const quillo::neural::SessionOpener& openSession)
    : buffers (bufferFloats, 0.0f)
{
    quillo::neural::ensureOrtRuntimeInitialized();
    session = openSession (modelPath, "attention_rnn");
    assertIoContract();
}

void AttentionRnn::reset()
{
    std::fill (buffers.begin(), buffers.end(), 0.0f);
}

std::array<float, AttentionRnn::logitCount> AttentionRnn::step (const std::array<float, inputSize>& encoded)
{
    std::copy (encoded.begin(), encoded.end(), input());
    std::array<float, logitCount> logits {};

    // The state buffers are fed in place and receive the new state in place.
    const std::vector<FloatTensor> inputs {
        { kInputNames[0], input(), kInputShape },   { kInputNames[1], h0(), kStateShape }, { kInputNames[2], c0(), kStateShape },
        { kInputNames[3], h1(), kStateShape },      { kInputNames[4], c1(), kStateShape }, { kInputNames[5], prevAttn(), kPrevAttnShape },
        { kInputNames[6], attnStates(), kAttnStatesShape },
    };
    const std::vector<FloatTensor> outputs {
        { kOutputNames[0], logits.data(), kLogitsShape }, { kOutputNames[1], h0(), kStateShape },
        { kOutputNames[2], c0(), kStateShape },           { kOutputNames[3], h1(), kStateShape },
        { kOutputNames[4], c1(), kStateShape },           { kOutputNames[5], prevAttn(), kPrevAttnShape },
        { kOutputNames[6], attnStates(), kAttnStatesShape },
    };
    session->run (inputs, outputs);
    return logits;
}

std::vector<AttentionRnn::IoInfo> AttentionRnn::inputInfo() const
{
    return session->inputInfo();
}

std::vector<AttentionRnn::IoInfo> AttentionRnn::outputInfo() const
{
    return session->outputInfo();
}

void AttentionRnn::assertIoContract() const
{
    const auto inputs = inputInfo();
    const auto outputs = outputInfo();
    if (inputs.size() != kInputNames.size())
        throw std::runtime_error ("input count mismatch: expected 7, got " + std::to_string (inputs.size()));
    if (outputs.size() != kOutputNames.size())
        throw std::runtime_error ("output count mismatch: expected 7, got " + std::to_string (outputs.size()));

    checkContract (inputs, kInputNames, { &kInputShape, &kStateShape, &kStateShape, &kStateShape, &kStateShape, &kPrevAttnShape, &kAttnStatesShape },
                   "input");
    checkContract (outputs, kOutputNames, { &kLogitsShape, &kStateShape, &kStateShape, &kStateShape, &kStateShape, &kPrevAttnShape, &kAttnStatesShape },
                   "output");
}

void AttentionRnn::dumpIo (std::ostream& out) const
{
    dumpList (out, "inputs: ", inputInfo());
    dumpList (out, "outputs: ", outputInfo());
}
