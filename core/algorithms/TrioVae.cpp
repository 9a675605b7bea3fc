/*
 * Turns a feature matrix into a latent vector, and a latent vector back into tokens, by running
 * eight ONNX sessions. The constructor opens them and checks their names and shapes, because later
 * runs pass just raw float pointers with a shape. Encoding is a single run. Decoding first expands
 * the latent into one embedding per bar. For every bar and track an init model then derives four
 * recurrent states from that embedding, and a step model runs sixteen times, fed with its own last
 * token and states.
 */
#include "core/algorithms/TrioVae.h"

#include "core/neural/Sampler.h"
#include "core/neural/TensorContract.h"

#include <algorithm>
#include <stdexcept>

using quillo::neural::FloatTensor;
using quillo::neural::TensorSpec;

const std::vector<int64_t> TrioVae::kEncoderInputShape { steps, featureWidth };
const std::vector<int64_t> TrioVae::kConductorOutputShape { bars, latentSize };
const std::vector<int64_t> TrioVae::kEmbShape { 1, latentSize };
const std::vector<int64_t> TrioVae::kStateShape { 1, 1, latentSize };
// The order is shared by three lists: state k is entry k here, entry k + 2 of the step inputs
// (after prev_onehot and emb) and entry k + 1 of the step outputs (after logits). Reordering one
// list alone would feed a state into the wrong input without a shape error, since the four shapes
// are equal.
const std::array<const char*, 4> TrioVae::kCoreInitOutputNames { "c0", "h0", "c1", "h1" };
const std::array<const char*, 6> TrioVae::kCoreStepInputNames { "prev_onehot", "emb", "c0", "h0", "c1", "h1" };
const std::array<const char*, 5> TrioVae::kCoreStepOutputNames { "logits", "c0_out", "h0_out", "c1_out", "h1_out" };

namespace
{
// The four states lie back to back in one buffer of 4 * 256 = 1024 floats; state k starts at k *
// 256, so c1 (k = 2) starts at 512.
constexpr int stateCount = 4;
constexpr int stateSize = TrioVae::latentSize;

std::string coreFile (const char* kind, int track)
{
    return std::string ("core_") + kind + "_" + std::to_string (track) + ".onnx";
}
} // namespace

// The constructor spells out the same sequence itself, so a change to the names or their order has
// to be made in both places.
std::vector<std::string> TrioVae::modelFileNames()
{
    std::vector<std::string> names { "encoder_trio.onnx", "conductor_trio.onnx" };
    for (int t = 0; t < trackCount; ++t)
    {
        names.push_back (coreFile ("init", t));
        names.push_back (coreFile ("step", t));
    }
    return names;
}

TrioVae::TrioVae (const std::string& folderPath, const quillo::neural::SessionOpener& openSession)
{
    // The runtime has to be up before the first session is opened.
    quillo::neural::ensureOrtRuntimeInitialized();
    const auto open = [&] (const std::string& name) { return openSession (folderPath + "/" + name, "trio_vae"); };
    encoder = open ("encoder_trio.onnx");
    conductor = open ("conductor_trio.onnx");
    for (int t = 0; t < trackCount; ++t)
    {
        coreInit.push_back (open (coreFile ("init", t)));
        coreStep.push_back (open (coreFile ("step", t)));
    }
    // Comes last because the check reads the tensor info of all eight sessions.
    assertIoContract();
}

TrioVae::~TrioVae()
{
    // Released in the reverse of their opening.
    while (! coreStep.empty())
        coreStep.pop_back();
    while (! coreInit.empty())
        coreInit.pop_back();
    conductor.reset();
    encoder.reset();
}

void TrioVae::assertIoContract() const
{
    using quillo::neural::assertContract;
    assertContract (encoder->inputInfo(), encoder->outputInfo(), { { "seq", kEncoderInputShape } }, { { "mu", kEmbShape } }, "encoder ");
    assertContract (conductor->inputInfo(), conductor->outputInfo(), { { "z", kEmbShape } }, { { "emb", kConductorOutputShape } }, "conductor ");
    // The counts are checked before the loop below indexes both vectors by track.
    if (coreInit.size() != (size_t) trackCount)
        throw std::runtime_error ("core_init session count mismatch: expected 3, got " + std::to_string (coreInit.size()));
    if (coreStep.size() != (size_t) trackCount)
        throw std::runtime_error ("core_step session count mismatch: expected 3, got " + std::to_string (coreStep.size()));

    for (int t = 0; t < trackCount; ++t)
    {
        std::vector<TensorSpec> states;
        for (const auto* name : kCoreInitOutputNames)
            states.push_back ({ name, kStateShape });
        const auto index = std::string ("[").append (std::to_string (t)).append ("] ");
        assertContract (coreInit[(size_t) t]->inputInfo(), coreInit[(size_t) t]->outputInfo(), { { "emb", kEmbShape } }, states,
                        "core_init" + index);

        // The one-hot input and the logits share this shape, as both span the track's vocabulary:
        // { 1, 90 } for melody and bass, { 1, 512 } for drums.
        const std::vector<int64_t> onehot { 1, kCoreDepth[(size_t) t] };
        std::vector<TensorSpec> stepInputs { { kCoreStepInputNames[0], onehot }, { kCoreStepInputNames[1], kEmbShape } };
        std::vector<TensorSpec> stepOutputs { { kCoreStepOutputNames[0], onehot } };
        for (int s = 0; s < stateCount; ++s)
        {
            stepInputs.push_back ({ kCoreStepInputNames[(size_t) s + 2], kStateShape });
            stepOutputs.push_back ({ kCoreStepOutputNames[(size_t) s + 1], kStateShape });
        }
        assertContract (coreStep[(size_t) t]->inputInfo(), coreStep[(size_t) t]->outputInfo(), stepInputs, stepOutputs, "core_step" + index);
    }
}

std::vector<float> TrioVae::encode (const std::vector<float>& features)
{
    std::vector<float> in (features);
    // The tensor claims 64 x 692 = 44288 floats whatever the caller passed, so the copy is brought
    // to that size: a short matrix is padded with zeros, a long one is cut.
    in.resize ((size_t) steps * featureWidth, 0.0f);
    std::vector<float> mu ((size_t) latentSize, 0.0f);
    encoder->run ({ { "seq", in.data(), kEncoderInputShape } }, { { "mu", mu.data(), kEmbShape } });
    return mu;
}

TrioVae::Tokens TrioVae::decode (const std::vector<float>& latent, double temperature, std::mt19937& engine)
{
    std::vector<float> z (latent);
    // As in encode, the buffer must hold what its shape claims: missing values become zero,
    // surplus ones are dropped.
    z.resize ((size_t) latentSize, 0.0f);
    std::vector<float> embeddings ((size_t) bars * latentSize, 0.0f);
    conductor->run ({ { "z", z.data(), kEmbShape } }, { { "emb", embeddings.data(), kConductorOutputShape } });

    // Each track's previous token starts all zero and carries over into the next bar.
    std::array<std::vector<float>, trackCount> previous;
    for (int t = 0; t < trackCount; ++t)
        previous[(size_t) t].assign ((size_t) kCoreDepth[(size_t) t], 0.0f);

    Tokens tokens {};
    // One pair of buffers serves all tracks. Nothing leaks from one to the next, because the init
    // model overwrites all four states at the start of each bar and track.
    std::vector<float> state ((size_t) stateCount * stateSize), nextState ((size_t) stateCount * stateSize);
    std::vector<float> logits;
    for (int b = 0; b < bars; ++b)
    {
        // Row b of the 4 x 256 conductor output; bar 2 starts at float 512.
        auto* emb = embeddings.data() + (size_t) b * latentSize;
        for (int t = 0; t < trackCount; ++t)
        {
            const auto depth = kCoreDepth[(size_t) t];
            const std::vector<int64_t> onehotShape { 1, depth };
            std::vector<FloatTensor> initOutputs;
            for (int s = 0; s < stateCount; ++s)
                initOutputs.push_back ({ kCoreInitOutputNames[(size_t) s], state.data() + (size_t) s * stateSize, kStateShape });
            coreInit[(size_t) t]->run ({ { "emb", emb, kEmbShape } }, initOutputs);

            logits.assign ((size_t) depth, 0.0f);
            for (int s = 0; s < stepsPerBar; ++s)
            {
                // The tensor lists are rebuilt for each step: after the swap below, state and
                // nextState have exchanged their memory, and pointers kept from the last step
                // would read the old states.
                std::vector<FloatTensor> inputs { { kCoreStepInputNames[0], previous[(size_t) t].data(), onehotShape },
                                                  { kCoreStepInputNames[1], emb, kEmbShape } };
                std::vector<FloatTensor> outputs { { kCoreStepOutputNames[0], logits.data(), onehotShape } };
                for (int k = 0; k < stateCount; ++k)
                {
                    inputs.push_back ({ kCoreStepInputNames[(size_t) k + 2], state.data() + (size_t) k * stateSize, kStateShape });
                    outputs.push_back ({ kCoreStepOutputNames[(size_t) k + 1], nextState.data() + (size_t) k * stateSize, kStateShape });
                }
                coreStep[(size_t) t]->run (inputs, outputs);

                // All draws come from the one engine, so the loop order bar, track, step is part
                // of the result: changing it gives other tokens for the same seed. The token must
                // lie in 0..depth - 1, as it indexes the one-hot row below.
                const auto token = Sampler::sample (logits.data(), depth, temperature, 0, 0.0, &engine);
                tokens[(size_t) t][(size_t) (b * stepsPerBar + s)] = token;
                // The states just written become the next step's input without a copy; the run
                // never writes into the buffer it reads.
                state.swap (nextState);
                // Clearing first leaves exactly one 1 in the row, which the next step reads, or
                // the next bar after step 15.
                std::fill (previous[(size_t) t].begin(), previous[(size_t) t].end(), 0.0f);
                previous[(size_t) t][(size_t) token] = 1.0f;
            }
        }
    }
    return tokens;
}
