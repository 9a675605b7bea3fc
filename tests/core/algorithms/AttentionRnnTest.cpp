/*
 * Checks that AttentionRnn refuses a model whose declared inputs or outputs differ from its
 * contract, carries its state from one step to the next, and rejects an output of the wrong size.
 * Some tests open fixture models through the runtime's own opener; others pass an opener that
 * returns a fake session, which allows mismatches without a model file. For construction failures
 * both routes go through one helper that turns the thrown text into a string to compare.
 */
#include "core/algorithms/AttentionRnn.h"

#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace quillo;

namespace
{
// The model is destroyed as soon as it is built and no step is run, so a returned text comes from
// opening or checking the model. An exception of a type other than std::runtime_error passes
// through and fails the calling test.
std::string constructionError (const std::string& path, const neural::SessionOpener& opener = neural::openRuntimeSession)
{
    try
    {
        AttentionRnn model (path, opener);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}

// A fake with the contract's IO changed by the test.
neural::SessionOpener fakeWith (std::function<void (std::vector<neural::TensorInfo>&, std::vector<neural::TensorInfo>&)> change)
{
    // The change is captured by value because the opener is called after fakeWith has returned.
    // Each opening starts again from the full contract lists, so one edit cannot add to another.
    return [change] (const std::string&, const std::string&) -> std::unique_ptr<neural::NeuralSession>
    {
        auto in = test::attentionInputs();
        auto out = test::attentionOutputs();
        change (in, out);
        return std::make_unique<test::FakeNeuralSession> (in, out, test::attentionStep ([] (const float*, float*) {}));
    };
}
} // namespace

TEST (AttentionRnn, ContractMessagesOfBrokenModels)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    struct Case
    {
        const char* kind;
        std::string expected;
    };
    // The texts are compared whole, so their wording is part of the contract. An open dimension
    // prints as -1 and does not pass for the fixed 1.
    const std::vector<Case> cases {
        { "extra_input", "input count mismatch: expected 7, got 8" },
        { "renamed", "input[0] name mismatch: expected 'input_encoded', got 'input'" },
        { "dynamic", "input[0] shape mismatch for 'input_encoded': expected [1,74], got [-1,74]" },
        { "int64", "input[0] type mismatch for 'input_encoded': expected float32, got int64" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (constructionError (test::attentionModel (c.kind).getFullPathName().toStdString()), c.expected) << c.kind;
}

TEST (AttentionRnn, ContractMessagesOfOutputs)
{
    EXPECT_EQ (constructionError ("fake", fakeWith ([] (auto&, auto& out) { out.pop_back(); })), "output count mismatch: expected 7, got 6");
    EXPECT_EQ (constructionError ("fake", fakeWith ([] (auto&, auto& out) { out[3].name = "h_9"; })),
               "output[3] name mismatch: expected 'h_1', got 'h_9'");
    EXPECT_EQ (constructionError ("fake", fakeWith ([] (auto&, auto& out) { out[6].shape = { 1, 32, 512 }; })),
               "output[6] shape mismatch for 'attn_states_out': expected [1,40,512], got [1,32,512]");
    // 11 has no name in the message, unlike float32 and int64 above, so the raw number is printed
    // as type(11).
    EXPECT_EQ (constructionError ("fake", fakeWith ([] (auto& in, auto&) { in[2].elementType = 11; })),
               "input[2] type mismatch for 'c0_0': expected float32, got type(11)");
}

TEST (AttentionRnn, MissingAndDamagedModelsThrowTheRuntimesText)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    const auto missing = constructionError ("/no/such/attention_rnn.onnx");
    // The runtime words this error itself, so the test asks for the path and leaves the rest of
    // the text free.
    EXPECT_NE (missing.find ("/no/such/attention_rnn.onnx"), std::string::npos) << missing;

    const auto damaged = test::attentionModel ("peaked").getSiblingFile ("damaged.onnx");
    damaged.replaceWithText ("this is not a model");
    EXPECT_NE (constructionError (damaged.getFullPathName().toStdString()), "no error");
    const auto empty = damaged.getSiblingFile ("empty.onnx");
    empty.replaceWithText ("");
    EXPECT_NE (constructionError (empty.getFullPathName().toStdString()), "no error");
}

TEST (AttentionRnn, StepCarriesTheStateAndResetZeroesIt)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    // The "state" model answers the mean of h0 in logit 0: the steps since reset.
    AttentionRnn model (test::attentionModel ("state").getFullPathName().toStdString());
    const std::array<float, 74> input {};
    // With the same zero input each time, a changed answer can come from the carried state alone:
    // 0, 1, 2, and 0 again after the reset.
    EXPECT_FLOAT_EQ (model.step (input)[0], 0.0f);
    EXPECT_FLOAT_EQ (model.step (input)[0], 1.0f);
    EXPECT_FLOAT_EQ (model.step (input)[0], 2.0f);
    model.reset();
    EXPECT_FLOAT_EQ (model.step (input)[0], 0.0f);

    std::ostringstream io;
    model.dumpIo (io);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test.
    EXPECT_EQ (io.str().rfind ("inputs: 7\n  [0] input_encoded float32 [1,74]\n  [1] h0_0 float32 [1,1,512]\n", 0), 0u) << io.str();
    EXPECT_NE (io.str().find ("outputs: 7\n  [0] logits float32 [1,40]\n"), std::string::npos);
}

TEST (AttentionRnn, TwoWrappersOnOneModelAnswerAlike)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    const auto path = test::attentionModel ("peaked").getFullPathName().toStdString();
    // Each wrapper has taken no step yet, so equal answers also show that stepping the first
    // leaves the second's state alone.
    AttentionRnn a (path), b (path);
    std::array<float, 74> input {};
    input[12] = 1.0f; // the note 60 sounds: the model points at 61
    const auto logits = a.step (input);
    EXPECT_EQ (logits, b.step (input));
    // Input index 12 stands for note 60, so index 0 is note 48 and note 61 is logit 13, the one
    // raised above the 50 seen at logit 0.
    EXPECT_FLOAT_EQ (logits[13], 100.0f);
    EXPECT_FLOAT_EQ (logits[0], 50.0f);
}

TEST (AttentionRnn, AnOutputOfAnotherSizeIsAContractErrorNotAnOverread)
{
    // Through the fake: 39 logits where the contract holds 40.
    const auto shortLogits = [] (const std::string&, const std::string&) -> std::unique_ptr<neural::NeuralSession>
    {
        auto step = test::attentionStep ([] (const float*, float*) {});
        return std::make_unique<test::FakeNeuralSession> (test::attentionInputs(), test::attentionOutputs(),
                                                          [step] (const auto& in, auto& out)
                                                          {
                                                              // The normal step runs first and the short vector
                                                              // replaces its logits afterwards; in the other order
                                                              // the step could put the right size back. The
                                                              // declared shape stays [1,40], so construction
                                                              // succeeds and the mismatch shows up in step().
                                                              step (in, out);
                                                              out[0].assign (39, 1.0f);
                                                          });
    };
    AttentionRnn fake ("fake", shortLogits);
    try
    {
        fake.step ({});
        FAIL() << "39 logits must fail";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "output[0] size mismatch for 'logits': expected 40 float32 values, got 39 float32 values");
    }

    // And through the real runtime, on a model that declares [1,40] but computes 39.
    QUILLO_NEEDS_NEURAL_RUNTIME();
    // Here construction stands inside the try as well, so an error from either place is accepted
    // as long as it names the logits.
    std::string error = "no error";
    try
    {
        AttentionRnn model (test::attentionModel ("short_logits").getFullPathName().toStdString());
        model.step ({});
    }
    catch (const std::runtime_error& e)
    {
        error = e.what();
    }
    EXPECT_NE (error, "no error");
    EXPECT_NE (error.find ("logits"), std::string::npos) << error;
}
