/*
 * Wraps a recurrent melody model for one caller at a time: the tables here name its tensors and
 * give their shapes, and the constructor hands both to a SteppedModel that does the work. Each
 * step() continues from the state left by the step before, so a new sequence has to begin with
 * reset().
 */
#include "core/algorithms/AttentionRnn.h"

// Entry 0 is the data tensor, passed on its own; the constructor's six state shapes follow entries
// 1 to 6, so a reordering has to touch both name lists and the shape list together.
const std::array<const char*, 7> AttentionRnn::kInputNames { "input_encoded", "h0_0", "c0_0", "h0_1", "c0_1", "prev_attn", "attn_states" };
const std::array<const char*, 7> AttentionRnn::kOutputNames { "logits", "h_0", "c_0", "h_1", "c_1", "prev_attn_out", "attn_states_out" };
const std::vector<int64_t> AttentionRnn::kInputShape { 1, inputSize };
const std::vector<int64_t> AttentionRnn::kStateShape { 1, 1, stateSize };
const std::vector<int64_t> AttentionRnn::kPrevAttnShape { 1, stateSize };
const std::vector<int64_t> AttentionRnn::kAttnStatesShape { 1, attentionLength, stateSize };
const std::vector<int64_t> AttentionRnn::kLogitsShape { 1, logitCount };

AttentionRnn::AttentionRnn (const std::string& modelPath, const quillo::neural::SessionOpener& openSession)
    : model (modelPath, "attention_rnn", openSession, { kInputNames[0], kInputShape }, { kOutputNames[0], kLogitsShape },
             quillo::neural::SteppedModel::statesOf (kInputNames, kOutputNames,
                                                     { kStateShape, kStateShape, kStateShape, kStateShape, kPrevAttnShape, kAttnStatesShape }))
{
}

void AttentionRnn::reset()
{
    model.reset();
}

std::array<float, AttentionRnn::logitCount> AttentionRnn::step (const std::array<float, inputSize>& encoded)
{
    std::array<float, logitCount> logits {};
    // Only bare pointers go across, so the array sizes must match kInputShape and kLogitsShape.
    model.step (encoded.data(), logits.data());
    return logits;
}

std::vector<AttentionRnn::IoInfo> AttentionRnn::inputInfo() const
{
    return model.inputInfo();
}

std::vector<AttentionRnn::IoInfo> AttentionRnn::outputInfo() const
{
    return model.outputInfo();
}

void AttentionRnn::assertIoContract() const
{
    model.assertIoContract();
}

void AttentionRnn::dumpIo (std::ostream& out) const
{
    model.dumpIo (out);
}
