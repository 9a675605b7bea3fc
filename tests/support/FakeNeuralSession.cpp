/*
 * Builds neural sessions that need no model file: tensor descriptions come from each model's own
 * name and shape constants, and a step function computes outputs that a test can predict. The
 * openers join the two into a FakeNeuralSession for each open. Logits come from the test's
 * function, while recurrent state is returned as its input plus one, so its values show how many
 * steps it was carried through.
 */
#include "tests/support/FakeNeuralSession.h"

#include "core/algorithms/AttentionRnn.h"
#include "core/algorithms/ChordImprovRnn.h"
#include "core/algorithms/DrumKitRnn.h"
#include "core/algorithms/TrioVae.h"

namespace quillo::test
{
namespace
{
// Pairs names and shapes by position. The number of names sets the length, so `shapes` needs at
// least that many entries, in the same order as the names.
template <size_t N>
std::vector<neural::TensorInfo> describe (const std::array<const char*, N>& names, const std::vector<std::vector<int64_t>>& shapes)
{
    std::vector<neural::TensorInfo> infos;
    for (size_t i = 0; i < names.size(); ++i)
        infos.push_back ({ names[i], neural::elementFloat32, shapes[i] });
    return infos;
}
} // namespace

std::vector<neural::TensorInfo> attentionInputs()
{
    const auto& s = AttentionRnn::kStateShape;
    return describe (AttentionRnn::kInputNames, { AttentionRnn::kInputShape, s, s, s, s, AttentionRnn::kPrevAttnShape, AttentionRnn::kAttnStatesShape });
}

std::vector<neural::TensorInfo> attentionOutputs()
{
    const auto& s = AttentionRnn::kStateShape;
    return describe (AttentionRnn::kOutputNames, { AttentionRnn::kLogitsShape, s, s, s, s, AttentionRnn::kPrevAttnShape, AttentionRnn::kAttnStatesShape });
}

// Starting from zero state, the first run returns 1 and, fed back, the second returns 2. A caller
// that drops or resets the state shows up in these numbers.
FakeNeuralSession::Step attentionStep (LogitsFunction logits)
{
    return [logits] (const std::vector<neural::FloatTensor>& in, std::vector<std::vector<float>>& out)
    {
        logits (in[0].data, out[0].data());
        // Output 0 is the logits, so state starts at 1, where input and output share an index.
        for (size_t i = 1; i < out.size() && i < in.size(); ++i)
            for (size_t k = 0; k < out[i].size(); ++k)
                out[i][k] = in[i].data[k] + 1.0f;
    };
}

neural::SessionOpener fakeOpener (std::vector<neural::TensorInfo> in, std::vector<neural::TensorInfo> out, LogitsFunction logits,
                                  int failAtRun, int* runCounter)
{
    // Both strings are ignored. Each session gets its own `failAtRun`, and `runCounter` is a
    // borrowed pointer that has to outlive them all.
    return [in, out, logits, failAtRun, runCounter] (const std::string&, const std::string&) -> std::unique_ptr<neural::NeuralSession>
    {
        auto session = std::make_unique<FakeNeuralSession> (in, out, attentionStep (logits), failAtRun);
        session->runCounter = runCounter;
        return session;
    };
}

neural::SessionOpener fakeAttentionOpener (LogitsFunction logits, int failAtRun, int* runCounter)
{
    return fakeOpener (attentionInputs(), attentionOutputs(), std::move (logits), failAtRun, runCounter);
}

namespace
{
std::vector<std::vector<int64_t>> withStates (const std::vector<int64_t>& first, std::vector<std::vector<int64_t>> states)
{
    states.insert (states.begin(), first);
    return states;
}

std::vector<std::vector<int64_t>> drumStates()
{
    const auto& s = DrumKitRnn::kStateShape;
    return { s, s, s, s, s, s, DrumKitRnn::kPrevAttnShape, DrumKitRnn::kAttnStatesShape };
}

std::vector<neural::TensorInfo> infos (std::initializer_list<std::pair<const char*, std::vector<int64_t>>> list)
{
    std::vector<neural::TensorInfo> result;
    for (const auto& [name, shape] : list)
        result.push_back ({ name, neural::elementFloat32, shape });
    return result;
}
} // namespace

std::vector<neural::TensorInfo> chordImprovInputs()
{
    // The braces mean six copies of the state shape, so with the input shape in front there are
    // seven.
    return describe (ChordImprovRnn::kInputNames, withStates (ChordImprovRnn::kInputShape, { 6, ChordImprovRnn::kStateShape }));
}

std::vector<neural::TensorInfo> chordImprovOutputs()
{
    return describe (ChordImprovRnn::kOutputNames, withStates (ChordImprovRnn::kLogitsShape, { 6, ChordImprovRnn::kStateShape }));
}

std::vector<neural::TensorInfo> drumKitInputs()
{
    return describe (DrumKitRnn::kInputNames, withStates (DrumKitRnn::kInputShape, drumStates()));
}

std::vector<neural::TensorInfo> drumKitOutputs()
{
    return describe (DrumKitRnn::kOutputNames, withStates (DrumKitRnn::kLogitsShape, drumStates()));
}

neural::SessionOpener fakeTrioOpener (FakeTrio trio)
{
    // Shared ownership, because copies of the opener and the sessions it made all use the count
    // after this call has returned.
    auto runs = std::make_shared<int> (0);
    return [trio, runs] (const std::string& path, const std::string&) -> std::unique_ptr<neural::NeuralSession>
    {
        // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
        const auto fileName = path.substr (path.find_last_of ('/') + 1);
        const auto& emb = TrioVae::kEmbShape;
        const auto& state = TrioVae::kStateShape;
        std::vector<neural::TensorInfo> in, out;
        FakeNeuralSession::Step step;
        // In "core_step_2.onnx" index 10 holds the '2', giving track 2. Encoder and conductor
        // names give a meaningless number here, which their branches do not use.
        const int track = fileName.size() > 12 ? fileName[10] - '0' : -1; // core_init_N / core_step_N
        if (fileName == "encoder_trio.onnx")
        {
            in = infos ({ { "seq", TrioVae::kEncoderInputShape } });
            out = infos ({ { "mu", emb } });
            step = [trio] (const auto& inputs, auto& outputs)
            {
                if (trio.mu)
                    trio.mu (inputs[0].data, outputs[0].data());
            };
        }
        else if (fileName == "conductor_trio.onnx")
        {
            in = infos ({ { "z", emb } });
            out = infos ({ { "emb", TrioVae::kConductorOutputShape } });
            step = [] (const auto& inputs, auto& outputs)
            {
                // Row b is z plus b: with z[0] at 0.5, row 2 starts with 2.5 at index 512.
                for (size_t b = 0; b < 4; ++b)
                    for (size_t k = 0; k < 256; ++k)
                        outputs[0][b * 256 + k] = inputs[0].data[k] + (float) b;
            };
        }
        else if (fileName.rfind ("core_init_", 0) == 0)
        {
            in = infos ({ { "emb", emb } });
            out = infos ({ { "c0", state }, { "h0", state }, { "c1", state }, { "h1", state } });
            step = [] (const auto& inputs, auto& outputs)
            {
                // All four states start as the embedding, so after n core steps each value is the
                // embedding's plus n.
                for (auto& o : outputs)
                    std::copy (inputs[0].data, inputs[0].data + 256, o.begin());
            };
        }
        else
        {
            // Every name not matched above lands here, so it must carry a track digit that is a
            // valid index into kCoreDepth.
            const std::vector<int64_t> onehot { 1, TrioVae::kCoreDepth[(size_t) track] };
            in = infos ({ { "prev_onehot", onehot }, { "emb", emb }, { "c0", state }, { "h0", state }, { "c1", state }, { "h1", state } });
            out = infos ({ { "logits", onehot }, { "c0_out", state }, { "h0_out", state }, { "c1_out", state }, { "h1_out", state } });
            step = [trio, track] (const auto& inputs, auto& outputs)
            {
                if (trio.logits)
                    trio.logits (track, inputs, outputs[0].data());
                // The step has two inputs before its states but one output, hence i + 1: output 1,
                // c0_out, comes from input 2, c0.
                for (size_t i = 1; i < outputs.size(); ++i)
                    for (size_t k = 0; k < outputs[i].size(); ++k)
                        outputs[i][k] = inputs[i + 1].data[k] + 1.0f;
            };
        }
        // Runs after the step is chosen, so it can alter the descriptions while the computation
        // stays the same.
        if (trio.change)
            trio.change (fileName, in, out);

        // One run count over all sessions of the opener.
        const auto failAt = trio.failAtRun;
        auto counted = [step, runs, failAt] (const auto& inputs, auto& outputs)
        {
            // Counts from 1 before comparing, so 1 fails the first run and 0 fails none. The throw
            // comes before the step, and later runs succeed again.
            if (++*runs == failAt)
                throw std::runtime_error ("fake runtime failure at run " + std::to_string (*runs));
            step (inputs, outputs);
        };
        return std::make_unique<FakeNeuralSession> (in, out, counted);
    };
}
} // namespace quillo::test
