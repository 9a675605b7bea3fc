#include "core/galaxy/UmapEmbedding.h"

#include "core/galaxy/SplitMix64.h"
#include "core/galaxy/VantagePointTree.h"
#include "core/galaxy/WideVectors.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>

namespace
{
constexpr float gradientClip = 4.0f;
constexpr int pointsPerChunk = 64;
constexpr int negativeBatch = 8;

// A NaN gradient (from a distance too small for the curve) moves nothing.
float clip (float value)
{
    return value == value ? std::clamp (value, -gradientClip, gradientClip) : 0.0f;
}

// base^exponent for base > 0 as 2^(exponent x log2 base), both by short polynomials
// (relative error about 1e-4, far below the noise of the sampling): the library's powf
// was most of an epoch.
[[gnu::always_inline]] inline float power (float base, float exponent)
{
    const auto bits = std::bit_cast<std::uint32_t> (base);
    const float t = std::bit_cast<float> ((bits & 0x7fffffu) | 0x3f800000u) - 1.0f;
    const float t2 = t * t;
    const float log2Base = (float) ((int) (bits >> 23) - 127)
                           + t * ((1.43854797f - 0.67808944f * t) + t2 * (0.32364631f - 0.08429465f * t));

    const float y = std::clamp (exponent * log2Base, -126.0f, 126.0f);
    int whole = (int) y;
    whole -= y < (float) whole ? 1 : 0;
    const float f = y - (float) whole;
    const float f2 = f * f;
    const float fraction = (1.00000525f + 0.69297427f * f) + f2 * ((0.24150880f + 0.05198960f * f) + f2 * 0.01351155f);
    return std::bit_cast<float> ((std::uint32_t) (whole + 127) << 23) * fraction;
}

// Eight negative samples side by side, in the compiler's vector types: the same operations,
// lane by lane, as the one-sample functions above, so each lane rounds as they do.
using Lanes = float __attribute__ ((vector_size (32)));
using IntLanes = std::int32_t __attribute__ ((vector_size (32)));
static_assert (sizeof (Lanes) == negativeBatch * sizeof (float));
// These helpers are always inlined, so no vector ever crosses a call: the ABI note is moot.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

[[gnu::always_inline]] inline Lanes select (IntLanes mask, Lanes yes, Lanes no) noexcept
{
    return (Lanes) ((mask & (IntLanes) yes) | (~mask & (IntLanes) no));
}

[[gnu::always_inline]] inline Lanes within (Lanes value, float limit) noexcept
{
    const Lanes high = limit - Lanes {};
    const Lanes low = -limit - Lanes {};
    return select (value < low, low, select (high < value, high, value));
}

[[gnu::always_inline]] inline Lanes clip (Lanes value) noexcept
{
    return select (value == value, within (value, gradientClip), Lanes {});
}

[[gnu::always_inline]] inline Lanes power (Lanes base, float exponent) noexcept
{
    const auto bits = (IntLanes) base;
    const auto t = (Lanes) ((bits & 0x7fffff) | 0x3f800000) - 1.0f;
    const auto t2 = t * t;
    const auto log2Base = __builtin_convertvector ((bits >> 23) - 127, Lanes)
                          + t * ((1.43854797f - 0.67808944f * t) + t2 * (0.32364631f - 0.08429465f * t));

    const auto y = within (exponent * log2Base, 126.0f);
    auto whole = __builtin_convertvector (y, IntLanes);
    whole += y < __builtin_convertvector (whole, Lanes); // true is -1: rounds down
    const auto f = y - __builtin_convertvector (whole, Lanes);
    const auto f2 = f * f;
    const auto fraction = (1.00000525f + 0.69297427f * f) + f2 * ((0.24150880f + 0.05198960f * f) + f2 * 0.01351155f);
    return (Lanes) ((whole + 127) << 23) * fraction;
}

// Up to negativeBatch negative samples of one point, as offsets from it; push() turns
// each offset into its clipped repulsion in place.
struct RepulsionBatch
{
    Lanes dx {};
    Lanes dy {};
    bool counts[negativeBatch] = {};

    [[gnu::always_inline]] inline void push (float a, float b, float repulsion) noexcept
    {
        const Lanes distance = dx * dx + dy * dy;
        const Lanes coefficient = 2.0f * repulsion * b / ((0.001f + distance) * (a * power (distance, b) + 1.0f));
        // Two points on one spot: pushed apart by the largest step.
        const auto apart = distance > 0.0f;
        dx = select (apart, clip (coefficient * dx), gradientClip - Lanes {});
        dy = select (apart, clip (coefficient * dy), gradientClip - Lanes {});
    }
};

// The negative samples of one point in one epoch: a stream of its own, so no point's
// draws depend on the order in which points are moved.
SplitMix64 negativeStream (std::uint64_t seed, int epoch, int point)
{
    SplitMix64 mixer (seed ^ ((std::uint64_t) (std::uint32_t) epoch << 32 | (std::uint32_t) point));
    return SplitMix64 (mixer.next());
}
} // namespace

int UmapEmbedding::defaultEpochCount (int count)
{
    if (count <= 10000)
        return 500;
    return 200 + (int) ((3000000LL + count - 1) / count);
}

UmapEmbedding UmapEmbedding::initialize (int dims, int count, const float* data, const Settings& settings)
{
    UmapEmbedding result;
    result.settings = settings;
    result.points = std::max (count, 0);
    result.epochTotal = settings.numEpochs > 0 ? settings.numEpochs : defaultEpochCount (result.points);
    result.neighbours = std::clamp (settings.numNeighbors, 1, std::max (result.points - 1, 1));
    result.fitted = UmapCurve::fit (settings.spread, settings.minDist);

    SplitMix64 initial (settings.initialiseSeed);
    result.embedding.resize ((size_t) result.points * 2);
    for (auto& coordinate : result.embedding)
        coordinate = (float) (settings.initialRange * (2.0 * initial.unit() - 1.0));
    result.nextEmbedding = result.embedding;
    result.firstEdge.assign ((size_t) result.points + 1, 0);

    if (result.points < 2 || data == nullptr)
        return result;

    const VantagePointTree tree (dims, result.points, data);
    const auto nearest = tree.searchEveryPoint (result.neighbours, settings.threads);

    const FuzzySimplicialSet::Settings graph { settings.localConnectivity, settings.bandwidth, settings.mixRatio };
    result.prepareSchedule (FuzzySimplicialSet::build (nearest, graph, settings.threads));
    return result;
}

void UmapEmbedding::prepareSchedule (std::vector<FuzzySimplicialSet::Edge> edges)
{
    float strongest = 0.0f;
    for (const auto& edge : edges)
        strongest = std::max (strongest, edge.weight);

    // Edges too weak to be sampled once in the whole run are dropped, as UMAP does.
    const float weakest = strongest / (float) epochTotal;
    for (const auto& edge : edges)
    {
        if (! (edge.weight >= weakest) || edge.weight <= 0.0f)
            continue;
        const double perSample = (double) strongest / (double) edge.weight;
        heads.push_back (edge.head);
        tails.push_back (edge.tail);
        epochsPerSample.push_back (perSample);
        epochsPerNegative.push_back (perSample / settings.negativeSampleRate);
        ++firstEdge[(size_t) edge.head + 1];
    }
    for (size_t i = 1; i < firstEdge.size(); ++i)
        firstEdge[i] += firstEdge[i - 1];
    nextSample = epochsPerSample;
    nextNegative = epochsPerNegative;
}

void UmapEmbedding::run (int epochLimit)
{
    const int first = epochCurrent;
    const int limit = std::min (epochLimit, epochTotal);
    if (first >= limit)
        return;

    // Work is handed out as tickets, chunk by chunk and epoch by epoch; a ticket is taken
    // only once every chunk of the epoch before is done, so a thread that the system parks
    // holds up the others only while it is in the middle of a chunk.
    const int chunks = std::max ((points + pointsPerChunk - 1) / pointsPerChunk, 1);
    const int tickets = chunks * (limit - first);
    std::atomic<int> nextTicket { 0 };
    std::atomic<int> chunksDone { 0 };
    float* const buffers[2] = { embedding.data(), nextEmbedding.data() };

    auto work = [&]
    {
        for (;;)
        {
            int ticket = nextTicket.load (std::memory_order_relaxed);
            if (ticket >= tickets)
                return;
            const int needed = ticket / chunks * chunks;
            int done = chunksDone.load (std::memory_order_acquire);
            for (int spin = 0; done < needed && spin < 2000; ++spin)
                done = chunksDone.load (std::memory_order_acquire);
            if (done < needed)
            {
                chunksDone.wait (done, std::memory_order_acquire);
                continue;
            }
            if (! nextTicket.compare_exchange_weak (ticket, ticket + 1, std::memory_order_relaxed))
                continue;

            const int round = ticket / chunks, chunk = ticket % chunks;
            movePoints (first + round, chunk * pointsPerChunk, std::min ((chunk + 1) * pointsPerChunk, points),
                        buffers[round % 2], buffers[(round + 1) % 2]);
            if ((chunksDone.fetch_add (1, std::memory_order_acq_rel) + 1) % chunks == 0)
                chunksDone.notify_all();
        }
    };

    const int workers = std::clamp (settings.threads, 1, chunks);
    std::vector<std::thread> team;
    team.reserve ((size_t) workers - 1);
    try
    {
        for (int t = 1; t < workers; ++t)
            team.emplace_back (work);
    }
    catch (...)
    {
        // No thread to spare: the ones that started and this one share the work.
    }
    work();
    for (auto& member : team)
        member.join();

    if ((limit - first) % 2 != 0)
        std::swap (embedding, nextEmbedding);
    epochCurrent = limit;
}

QUILLO_WIDE_VECTORS void UmapEmbedding::movePoints (int epoch, int begin, int end, const float* before, float* after)
{
    const auto a = (float) fitted.a;
    const auto b = (float) fitted.b;
    const auto repulsion = (float) settings.repulsionStrength;
    const auto alpha = (float) (settings.learningRate * (1.0 - (double) epoch / (double) epochTotal));
    const auto vertexCount = (std::uint64_t) points;

    for (int head = begin; head < end; ++head)
    {
        float x = before[(size_t) head * 2];
        float y = before[(size_t) head * 2 + 1];
        auto negativeRandom = negativeStream (settings.optimiseSeed, epoch, head);

        for (size_t e = firstEdge[(size_t) head]; e < firstEdge[(size_t) head + 1]; ++e)
        {
            if (nextSample[e] > (double) epoch)
                continue;

            // Attraction along the edge. Only this end moves: the reverse edge, of the same
            // weight and so sampled in the same epochs, moves the other end, and the step is
            // doubled because each end of a pair used to move on both of its edges.
            const float* other = before + (size_t) tails[e] * 2;
            float dx = x - other[0], dy = y - other[1];
            float distance = dx * dx + dy * dy;
            if (distance > 0.0f)
            {
                const float powered = power (distance, b);
                const float coefficient = -2.0f * a * b * powered / (distance * (a * powered + 1.0f));
                x += 2.0f * clip (coefficient * dx) * alpha;
                y += 2.0f * clip (coefficient * dy) * alpha;
            }
            nextSample[e] += epochsPerSample[e];

            // Repulsion from random points, moving this end only. Every sample is judged from
            // the same position, so their curve evaluations run side by side, a batch at a
            // time, and the pushes are summed in draw order.
            const auto negatives = (int) (((double) epoch - nextNegative[e]) / epochsPerNegative[e]);
            float pushX = 0.0f, pushY = 0.0f;
            for (int drawn = 0; drawn < negatives; drawn += negativeBatch)
            {
                const int batch = std::min (negativeBatch, negatives - drawn);
                RepulsionBatch samples;
                for (int n = 0; n < batch; ++n)
                {
                    const auto target = (int) negativeRandom.below (vertexCount);
                    samples.counts[n] = target != head;
                    other = before + (size_t) target * 2;
                    samples.dx[n] = x - other[0];
                    samples.dy[n] = y - other[1];
                }
                samples.push (a, b, repulsion);
                for (int n = 0; n < batch; ++n)
                    if (samples.counts[n])
                    {
                        pushX += samples.dx[n];
                        pushY += samples.dy[n];
                    }
            }
            x += pushX * alpha;
            y += pushY * alpha;
            nextNegative[e] += negatives * epochsPerNegative[e];
        }
        after[(size_t) head * 2] = x;
        after[(size_t) head * 2 + 1] = y;
    }
}
