/*
 * Checks the recurrent drum model class: the tensor contract its constructor enforces, the state
 * it carries from step to step, and the id it opens its session under. Most tests run on a fake
 * session, while one loads real model files. Contract cases start from the valid tensor lists and
 * spoil one entry, so the error text can be traced to that entry.
 */
#include "core/algorithms/DrumKitRnn.h"

#include "tests/core/algorithms/NeuralFixtures.h"
#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace
{
// Lets the change edit copies of the valid inputs and outputs, builds a model on them and returns
// the text thrown, or "no error" when construction succeeds.
std::string constructionError (std::function<void (std::vector<neural::TensorInfo>&, std::vector<neural::TensorInfo>&)> change)
{
    auto in = test::drumKitInputs();
    auto out = test::drumKitOutputs();
    change (in, out);
    return test::thrownText ([&] { DrumKitRnn model ("fake", test::fakeOpener (in, out, [] (const float*, float*) {})); });
}
} // namespace

TEST (DrumKitRnn, ContractMessages)
{
    EXPECT_EQ (constructionError ([] (auto& in, auto&) { in.resize (7); }), "input count mismatch: expected 9, got 7");
    EXPECT_EQ (constructionError ([] (auto&, auto& out) { out[7].name = "prev_attn"; }),
               "output[7] name mismatch: expected 'prev_attn_out', got 'prev_attn'");
    EXPECT_EQ (constructionError ([] (auto&, auto& out) { out[0].shape = { 1, 511 }; }),
               "output[0] shape mismatch for 'logits': expected [1,512], got [1,511]");
    EXPECT_EQ (constructionError ([] (auto&, auto&) {}), "no error");
}

TEST (DrumKitRnn, StateIsTheLastStepsOutputsAndResetZeroesIt)
{
    DrumKitRnn model ("fake", test::fakeOpener (test::drumKitInputs(), test::drumKitOutputs(), [] (const float*, float*) {}));
    model.step ({});
    model.step ({});
    // After two steps all eight buffers must read 2, so no state is left behind at the first
    // step's values.
    for (size_t s = 0; s < 8; ++s)
        EXPECT_FLOAT_EQ (model.stateBuffer (s)[0], 2.0f) << s;
    // Buffer 7 holds 32 x 256 = 8192 values; index 8191 shows the update reaches its end.
    EXPECT_FLOAT_EQ (model.stateBuffer (7)[32 * 256 - 1], 2.0f);
    model.reset();
    for (size_t s = 0; s < 8; ++s)
        EXPECT_FLOAT_EQ (model.stateBuffer (s)[0], 0.0f) << s;
}

TEST (DrumKitRnn, RealRuntimeContract)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    // This file's last state has 40 rows where 32 are required, so the constructor throws before
    // any step.
    EXPECT_EQ (test::thrownText ([] { DrumKitRnn m (test::neuralModel ("drum_kit_rnn:attention40").getFullPathName().toStdString()); }),
               "input[8] shape mismatch for 'attn_states': expected [1,32,256], got [1,40,256]");
    DrumKitRnn model (test::neuralModel ("drum_kit_rnn:peaked").getFullPathName().toStdString());
    // 512 hit-set slots followed by six counter values.
    std::array<float, 518> input {};
    input[5] = 1.0f; // hit set 5: the model points at 6
    const auto logits = model.step (input);
    EXPECT_FLOAT_EQ (logits[6], 100.0f);
}

TEST (DrumKitRnn, OpensItsSessionUnderItsLogId)
{
    std::vector<std::string> ids;
    const auto fake = test::fakeOpener (test::drumKitInputs(), test::drumKitOutputs(), [] (const float*, float*) {});
    DrumKitRnn model ("fake", [&] (const std::string& path, const std::string& id)
                      {
                          ids.push_back (id);
                          return fake (path, id);
                      });
    EXPECT_EQ (ids, std::vector<std::string> { "drum_kit_rnn" });
}
