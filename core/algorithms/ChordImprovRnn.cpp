/*
 * Drives the melody model one step at a time through a SteppedModel, which gets the tensor names
 * and shapes in the constructor and keeps the recurrent state between calls. Call reset before a
 * new sequence, or step carries on from the last one.
 */
#include "core/algorithms/ChordImprovRnn.h"

// Position matters: entry 0 is the data tensor, and entries 1 to 6 name the same states in the
// same order as kOutputNames.
const std::array<const char*, 7> ChordImprovRnn::kInputNames { "input_encoded", "h0_0", "c0_0", "h0_1", "c0_1", "h0_2", "c0_2" };
const std::array<const char*, 7> ChordImprovRnn::kOutputNames { "logits", "h_0", "c_0", "h_1", "c_1", "h_2", "c_2" };
const std::vector<int64_t> ChordImprovRnn::kInputShape { 1, inputSize };
const std::vector<int64_t> ChordImprovRnn::kStateShape { 1, 1, stateSize };
const std::vector<int64_t> ChordImprovRnn::kLogitsShape { 1, logitCount };

ChordImprovRnn::ChordImprovRnn (const std::string& modelPath, const quillo::neural::SessionOpener& openSession)
    : model (modelPath, "chord_improv", openSession, { kInputNames[0], kInputShape }, { kOutputNames[0], kLogitsShape },
             quillo::neural::SteppedModel::statesOf (kInputNames, kOutputNames, std::vector<std::vector<int64_t>> (6, kStateShape)))
{
}

void ChordImprovRnn::reset()
{
    model.reset();
}

std::array<float, ChordImprovRnn::logitCount> ChordImprovRnn::step (const std::array<float, inputSize>& encoded)
{
    std::array<float, logitCount> logits {};
    model.step (encoded.data(), logits.data());
    return logits;
}
