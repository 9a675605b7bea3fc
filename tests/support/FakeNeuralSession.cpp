#include "tests/support/FakeNeuralSession.h"

#include "core/algorithms/AttentionRnn.h"

namespace quillo::test
{
namespace
{
std::vector<neural::TensorInfo> describe (const std::array<const char*, 7>& names, const std::vector<std::vector<int64_t>>& shapes)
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

FakeNeuralSession::Step attentionStep (LogitsFunction logits)
{
    return [logits] (const std::vector<neural::FloatTensor>& in, std::vector<std::vector<float>>& out)
    {
        logits (in[0].data, out[0].data());
        for (size_t i = 1; i < out.size() && i < in.size(); ++i)
            for (size_t k = 0; k < out[i].size(); ++k)
                out[i][k] = in[i].data[k] + 1.0f;
    };
}

neural::SessionOpener fakeAttentionOpener (LogitsFunction logits, int failAtRun, int* runCounter)
{
    return [logits, failAtRun, runCounter] (const std::string&, const std::string&) -> std::unique_ptr<neural::NeuralSession>
    {
        auto session = std::make_unique<FakeNeuralSession> (attentionInputs(), attentionOutputs(), attentionStep (logits), failAtRun);
        session->runCounter = runCounter;
        return session;
    };
}
} // namespace quillo::test
