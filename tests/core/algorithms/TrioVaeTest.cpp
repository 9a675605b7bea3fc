/*
 * Tests the model wrapper below the algorithm: opening its eight sessions, checking their inputs
 * and outputs, encoding features to a latent, and decoding a latent to tokens. A fake session
 * records what each step is fed, which shows how tokens and state travel from step to step and
 * from bar to bar. Contract errors are provoked twice, by changing what the fake reports and by
 * loading deliberately wrong model files.
 */
#include "core/algorithms/TrioVae.h"

#include "tests/core/algorithms/NeuralFixtures.h"
#include "tests/support/FakeNeuralSession.h"
#include "tests/support/NeuralTestModels.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace
{
// The contract is checked while the model is constructed, so building one and dropping it is
// enough. The text is "no error" when nothing is thrown.
std::string constructionError (const juce::File& folder, const neural::SessionOpener& opener = neural::openRuntimeSession)
{
    return test::thrownText ([&] { TrioVae model (folder.getFullPathName().toStdString(), opener); });
}

// One step run as the fake saw it.
struct StepSeen
{
    int track;
    std::vector<float> prev;
    float emb0, c0;
};
} // namespace

TEST (TrioVae, DecodeFeedsPreviousTokensAndRestartsTheStateEachBar)
{
    // Logits follow the previous token (the next one up wins) plus engine noise.
    std::vector<StepSeen> seen;
    test::FakeTrio trio;
    trio.logits = [&seen] (int track, const std::vector<neural::FloatTensor>& in, float* logits)
    {
        const auto depth = TrioVae::kCoreDepth[(size_t) track];
        seen.push_back ({ track, std::vector<float> (in[0].data, in[0].data + depth), in[1].data[0], in[2].data[0] });
        // With no column set, previous stays -1 and token 0 is favoured. The modulo leads from the
        // last token back to 0.
        int previous = -1;
        for (int k = 0; k < depth; ++k)
            if (in[0].data[k] == 1.0f)
                previous = k;
        for (int k = 0; k < depth; ++k)
            logits[k] = k == (previous + 1) % depth ? 5.0f : 0.0f;
    };
    TrioVae model ("/models", test::fakeTrioOpener (trio));
    const std::vector<float> latent (256, 0.5f);
    std::mt19937 engine (9);
    const auto tokens = model.decode (latent, 1.0, engine);

    // Four bars * three tracks * 16 steps. Step s of track t in bar b is entry b * 48 + t * 16 +
    // s, so bar 2, track 1, step 3 is entry 115.
    ASSERT_EQ (seen.size(), 192u); // bar, track, step
    for (int b = 0; b < 4; ++b)
        for (int t = 0; t < 3; ++t)
        {
            const auto& first = seen[(size_t) (b * 48 + t * 16)];
            ASSERT_EQ (first.track, t);
            EXPECT_FLOAT_EQ (first.emb0, 0.5f + (float) b); // the bar's row of the conductor
            EXPECT_FLOAT_EQ (first.c0, 0.5f + (float) b) << "the state restarts from the bar's embedding";
            // The fake raises the state by one at each step, so + 3 at the fourth step shows that
            // each step's output state feeds the next.
            EXPECT_FLOAT_EQ (seen[(size_t) (b * 48 + t * 16 + 3)].c0, 0.5f + (float) b + 3.0f);
            std::vector<float> expected ((size_t) TrioVae::kCoreDepth[(size_t) t], 0.0f);
            // In bar 0 there is no earlier token and the whole input is zero. In bar 2 the input
            // is token 31 of the same track: the state restarts at a bar line, the previous token
            // doesn't.
            if (b > 0)
                expected[(size_t) tokens[(size_t) t][(size_t) (16 * b - 1)]] = 1.0f; // carried from the bar before
            EXPECT_EQ (first.prev, expected) << b << " " << t;
            for (int s = 1; s < 16; ++s)
            {
                const auto& step = seen[(size_t) (b * 48 + t * 16 + s)];
                // Within a bar, step s is fed the token drawn at step s - 1, so the sampled token
                // goes back in and not merely the likeliest one.
                EXPECT_FLOAT_EQ (step.prev[(size_t) tokens[(size_t) t][(size_t) (16 * b + s - 1)]], 1.0f);
            }
        }

    // Equal seeds give equal tokens; another seed other ones.
    std::mt19937 again (9), other (10);
    // The same model object decodes again, so equal tokens also show that the first decode left
    // nothing behind that changes a later one.
    EXPECT_EQ (model.decode (latent, 1.0, again), tokens);
    EXPECT_NE (model.decode (latent, 1.0, other), tokens);
}

TEST (TrioVae, EncodeAnswersMu)
{
    test::FakeTrio trio;
    trio.mu = [] (const float* features, float* mu)
    {
        mu[0] = features[0];
        // The first and last elements on both sides are used, so a shifted or shortened buffer
        // would show.
        mu[255] = features[64 * 692 - 1];
    };
    TrioVae model ("/models", test::fakeTrioOpener (trio));
    std::vector<float> features (64 * 692, 0.0f);
    features[0] = 3.0f;
    features.back() = 4.0f;
    const auto latent = model.encode (features);
    ASSERT_EQ (latent.size(), 256u);
    EXPECT_FLOAT_EQ (latent[0], 3.0f);
    EXPECT_FLOAT_EQ (latent[255], 4.0f);
}

TEST (TrioVae, ContractMessagesThroughTheFake)
{
    const auto changed = [] (std::string file, std::function<void (std::vector<neural::TensorInfo>&, std::vector<neural::TensorInfo>&)> change)
    {
        test::FakeTrio trio;
        // The hook outlives this call inside the returned opener, so it holds copies of file and
        // change.
        trio.change = [file, change] (const std::string& name, auto& in, auto& out)
        {
            // Only the named session is altered; the others keep the contract, so the message has
            // to come from that one.
            if (name == file)
                change (in, out);
        };
        return test::fakeTrioOpener (trio);
    };
    EXPECT_EQ (constructionError (juce::File ("/m"), changed ("core_init_1.onnx", [] (auto&, auto& out) { out.pop_back(); })),
               "core_init[1] output count mismatch: expected 4, got 3");
    EXPECT_EQ (constructionError (juce::File ("/m"), changed ("core_step_0.onnx", [] (auto& in, auto&) { in[3].name = "h1"; })),
               "core_step[0] input[3] name mismatch: expected 'h0', got 'h1'");
    EXPECT_EQ (constructionError (juce::File ("/m"), changed ("encoder_trio.onnx", [] (auto&, auto& out) { out[0].elementType = 7; })),
               "encoder output[0] type mismatch for 'mu': expected float32, got int64");
    // No session is called "none", so nothing is altered. This shows that the fake meets the
    // contract by itself and that the errors above come from the changes.
    EXPECT_EQ (constructionError (juce::File ("/m"), changed ("none", [] (auto&, auto&) {})), "no error");
}

TEST (TrioVae, ContractMessagesOfRealModels)
{
    QUILLO_NEEDS_NEURAL_RUNTIME();
    EXPECT_EQ (constructionError (test::trioModelFolder ("good")), "no error");
    EXPECT_EQ (constructionError (test::trioModelFolder ("short", { { "core_step_2", "short_logits" } })),
               "core_step[2] output[0] shape mismatch for 'logits': expected [1,512], got [1,511]");
    // A dynamic dimension shows up as -1 and isn't accepted in place of the fixed 64.
    EXPECT_EQ (constructionError (test::trioModelFolder ("dynamic", { { "encoder_trio", "dynamic" } })),
               "encoder input[0] shape mismatch for 'seq': expected [64,692], got [-1,692]");
    EXPECT_EQ (constructionError (test::trioModelFolder ("two", { { "conductor_trio", "two_outputs" } })),
               "conductor output count mismatch: expected 1, got 2");
    const auto missing = constructionError (test::trioModelFolder ("missing", { { "core_step_1", "missing" } }));
    // The rest of this text isn't pinned; the test only asks that it names the file.
    EXPECT_NE (missing.find ("core_step_1.onnx"), std::string::npos) << missing;

    // The contract models decode a walk from the first token up.
    TrioVae model (test::trioModelFolder ("walk").getFullPathName().toStdString());
    const auto latent = model.encode (std::vector<float> (64 * 692, 0.0f));
    std::mt19937 engine (1);
    const auto tokens = model.decode (latent, 1.0, engine);
    EXPECT_EQ (tokens[0][0], 2);
    EXPECT_EQ (tokens[0][1], 3);
    // Each token is one above the last, so from 2 at step 0 the walk reaches 2 + 16 = 18. A walk
    // that restarted at the bar would show 2 here.
    EXPECT_EQ (tokens[0][16], 18); // carried over the bar line
    EXPECT_EQ (tokens[2][0], 1);
    EXPECT_EQ (tokens[2][1], 2);
}

TEST (TrioVae, OpensEverySessionUnderItsLogIdInOrder)
{
    std::vector<std::string> opened;
    const auto fake = test::fakeTrioOpener (test::FakeTrio {});
    // The wrapper notes each request and passes it on to the fake, so construction goes through as
    // usual.
    TrioVae model ("/m", [&] (const std::string& path, const std::string& id)
                   {
                       opened.push_back (path + " " + id);
                       return fake (path, id);
                   });
    // All eight sessions are open once the constructor returns: encoder, conductor, then the init
    // and step model of each track in turn.
    EXPECT_EQ (opened, (std::vector<std::string> { "/m/encoder_trio.onnx trio_vae", "/m/conductor_trio.onnx trio_vae",
                                                   "/m/core_init_0.onnx trio_vae", "/m/core_step_0.onnx trio_vae",
                                                   "/m/core_init_1.onnx trio_vae", "/m/core_step_1.onnx trio_vae",
                                                   "/m/core_init_2.onnx trio_vae", "/m/core_step_2.onnx trio_vae" }));
}
