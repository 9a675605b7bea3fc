/*
 * Fixes the tensor names and shapes of the drum model and hands them to a SteppedModel, which
 * carries the eight state tensors from one step() to the next until reset() is called.
 */
#include "core/algorithms/DrumKitRnn.h"

// Position matters in both name lists: entry 0 is the step's own input or output, and state input
// i is paired with state output i, so the two lists must be changed together.
const std::array<const char*, 9> DrumKitRnn::kInputNames { "input_encoded", "h0_0", "c0_0", "h0_1", "c0_1", "h0_2", "c0_2", "prev_attn", "attn_states" };
const std::array<const char*, 9> DrumKitRnn::kOutputNames { "logits", "h_0", "c_0", "h_1", "c_1", "h_2", "c_2", "prev_attn_out", "attn_states_out" };
const std::vector<int64_t> DrumKitRnn::kInputShape { 1, inputSize };
const std::vector<int64_t> DrumKitRnn::kStateShape { 1, 1, stateSize };
const std::vector<int64_t> DrumKitRnn::kPrevAttnShape { 1, stateSize };
const std::vector<int64_t> DrumKitRnn::kAttnStatesShape { 1, attentionLength, stateSize };
const std::vector<int64_t> DrumKitRnn::kLogitsShape { 1, logitCount };

// The eight shapes follow names 1 to 8: six LSTM states, then the two attention tensors.
DrumKitRnn::DrumKitRnn (const std::string& modelPath, const quillo::neural::SessionOpener& openSession)
    : model (modelPath, "drum_kit_rnn", openSession, { kInputNames[0], kInputShape }, { kOutputNames[0], kLogitsShape },
             quillo::neural::SteppedModel::statesOf (kInputNames, kOutputNames,
                                                     { kStateShape, kStateShape, kStateShape, kStateShape, kStateShape, kStateShape,
                                                       kPrevAttnShape, kAttnStatesShape }))
{
}

void DrumKitRnn::reset()
{
    model.reset();
}

std::array<float, DrumKitRnn::logitCount> DrumKitRnn::step (const std::array<float, inputSize>& encoded)
{
    std::array<float, logitCount> logits {};
    model.step (encoded.data(), logits.data());
    return logits;
}
