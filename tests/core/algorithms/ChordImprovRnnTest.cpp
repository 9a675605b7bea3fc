/*
 * Checks that the model wrapper refuses a model whose inputs or outputs differ from the expected
 * ones, carries its state from step to step, and opens its session under a fixed id. Most tests
 * pass in a fake session opener, so a wrong tensor list or a known state rule needs no model file;
 * one test uses the real runtime. Each step leaves its state outputs as the state inputs of the
 * next, until reset zeroes them.
 */
#include "core/algorithms/ChordImprovRnn.h"

#include "tests/core/algorithms/NeuralFixtures.h"
#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillo;

namespace
{
neural::SessionOpener fakeWith (std::function<void (std::vector<neural::TensorInfo>&, std::vector<neural::TensorInfo>&)> change)
{
    // Starts from the tensor lists the wrapper accepts, so the change passed in is the single
    // difference a test sees.
    auto in = test::chordImprovInputs();
    auto out = test::chordImprovOutputs();
    change (in, out);
    return test::fakeOpener (in, out, [] (const float*, float*) {});
}

std::string constructionError (const neural::SessionOpener& opener)
{
    // The path is a dummy because the injected opener stands in for the runtime. A construction
    // that succeeds gives the text "no error".
    return test::thrownText ([&] { ChordImprovRnn model ("fake", opener); });
}
} // namespace

TEST (ChordImprovRnn, ContractMessages)
{
    EXPECT_EQ (constructionError (fakeWith ([] (auto& in, auto&) { in.push_back ({ "unused", neural::elementFloat32, { 1, 1 } }); })),
               "input count mismatch: expected 7, got 8");
    EXPECT_EQ (constructionError (fakeWith ([] (auto& in, auto&) { in[2].name = "c0_1"; })),
               "input[2] name mismatch: expected 'c0_0', got 'c0_1'");
    EXPECT_EQ (constructionError (fakeWith ([] (auto&, auto& out) { out[0].shape = { 1, 40 }; })),
               "output[0] shape mismatch for 'logits': expected [1,38], got [1,40]");
    EXPECT_EQ (constructionError (fakeWith ([] (auto&, auto& out) { out.pop_back(); })), "output count mismatch: expected 7, got 6");
    // Unchanged lists must be accepted; otherwise the messages above could come from the fixture
    // and not from the change.
    EXPECT_EQ (constructionError (fakeWith ([] (auto&, auto&) {})), "no error");
}

TEST (ChordImprovRnn, StateIsTheLastStepsOutputsAndResetZeroesIt)
{
    // The fake's state outputs are its inputs plus 1.
    ChordImprovRnn model ("fake", test::fakeOpener (test::chordImprovInputs(), test::chordImprovOutputs(),
                                                    [] (const float* in, float* logits) { logits[5] = in[40]; }));
    std::array<float, 75> input {};
    input[40] = 3.0f;
    // The fake copies in[40] to logits[5], so the 3 shows that the input reaches the session and
    // its output comes back.
    EXPECT_FLOAT_EQ (model.step (input)[5], 3.0f);
    model.step (input);
    // State starts at zero and gains 1 per run, so two steps leave 2. A wrapper that failed to
    // feed state back would stay at 1.
    for (size_t s = 0; s < 6; ++s)
        EXPECT_FLOAT_EQ (model.stateBuffer (s)[255], 2.0f) << s;
    EXPECT_FLOAT_EQ (model.inputBuffer()[40], 3.0f);
    model.reset();
    EXPECT_FLOAT_EQ (model.inputBuffer()[40], 0.0f);
    for (size_t s = 0; s < 6; ++s)
        EXPECT_FLOAT_EQ (model.stateBuffer (s)[0], 0.0f) << s;
}

TEST (ChordImprovRnn, RealRuntimeContractAndSteps)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    EXPECT_EQ (test::thrownText ([] { ChordImprovRnn m (test::neuralModel ("chord_improv:extra_input").getFullPathName().toStdString()); }),
               "input count mismatch: expected 7, got 8");

    ChordImprovRnn model (test::neuralModel ("chord_improv:state").getFullPathName().toStdString());
    const std::array<float, 75> input {};
    // This model's first logit depends on carried state: it gives 0, then 1 for the same input,
    // and 0 again after reset.
    EXPECT_FLOAT_EQ (model.step (input)[0], 0.0f);
    EXPECT_FLOAT_EQ (model.step (input)[0], 1.0f);
    model.reset();
    EXPECT_FLOAT_EQ (model.step (input)[0], 0.0f);

    std::ostringstream io;
    model.dumpIo (io);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ (io.str().rfind ("inputs: 7\n  [0] input_encoded float32 [1,75]\n", 0), 0u) << io.str();
    EXPECT_NE (io.str().find ("outputs: 7\n  [0] logits float32 [1,38]\n"), std::string::npos);
}

TEST (ChordImprovRnn, OpensItsSessionUnderItsLogId)
{
    std::vector<std::string> ids;
    const auto fake = test::fakeOpener (test::chordImprovInputs(), test::chordImprovOutputs(), [] (const float*, float*) {});
    ChordImprovRnn model ("fake", [&] (const std::string& path, const std::string& id)
                          {
                              ids.push_back (id);
                              return fake (path, id);
                          });
    // Comparing the whole list also proves that construction opened one session, not several.
    EXPECT_EQ (ids, std::vector<std::string> { "chord_improv" });
}
