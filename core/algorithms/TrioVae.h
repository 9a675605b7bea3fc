#pragma once

#include "core/neural/NeuralSession.h"

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The trio model: a variational autoencoder over four bars of melody, bass and
// drums, split over eight model files in one folder (encoder, conductor, and a
// core initialiser and step model per track). Holds no state between calls
// besides its sessions. Built inside one algorithm run and used by that run's
// thread only.
class TrioVae
{
public:
    static constexpr int steps = 64;
    static constexpr int stepsPerBar = 16;
    static constexpr int bars = 4;
    static constexpr int trackCount = 3; // melody, bass, drums
    static constexpr int featureWidth = 692;
    static constexpr int latentSize = 256;
    static constexpr std::array<int32_t, trackCount> kCoreDepth { 90, 90, 512 };

    static const std::vector<int64_t> kEncoderInputShape, kConductorOutputShape, kEmbShape, kStateShape;
    static const std::array<const char*, 4> kCoreInitOutputNames;
    static const std::array<const char*, 6> kCoreStepInputNames;
    static const std::array<const char*, 5> kCoreStepOutputNames;

    // Per track (melody, bass, drums) 64 tokens; step s of bar b is 16 * b + s.
    using Tokens = std::array<std::array<int32_t, steps>, trackCount>;

    // The model files of a folder, in the order they are opened.
    static std::vector<std::string> modelFileNames();

    // Opens the eight files of the folder (the real runtime unless a test passes
    // its own opener) and checks the contract; throws std::runtime_error.
    explicit TrioVae (const std::string& folderPath,
                      const quillo::neural::SessionOpener& openSession = quillo::neural::openRuntimeSession);
    ~TrioVae();

    void assertIoContract() const;

    // The latent vector of a 64 x 692 feature matrix (row after row).
    std::vector<float> encode (const std::vector<float>& features);

    // 192 draws, in the order bar, track, step, all from `engine`.
    Tokens decode (const std::vector<float>& latent, double temperature, std::mt19937& engine);

private:
    std::unique_ptr<quillo::neural::NeuralSession> encoder, conductor;
    std::vector<std::unique_ptr<quillo::neural::NeuralSession>> coreInit, coreStep; // per track
};
