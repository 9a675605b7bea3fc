#pragma once

#include "library/db/QuilloDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quillo::test
{
// A fresh library in the test's home with galaxy rows written straight in (values bound).
struct GalaxyTestLibrary : ::testing::Test
{
    void SetUp() override;

    // Files 1..count (ids in order of creation).
    void addFiles (int count);
    // Version-2 vectors of the ids, apart from each other, with the given quality.
    void storeVectors (std::int64_t firstId, std::int64_t lastId, int quality = 1, size_t size = 58);
    // Positions of the ids under the version, spread over the unit square.
    void place (std::int64_t firstId, std::int64_t lastId, std::int64_t layoutVersion);
    void storeMeta (std::int64_t layoutVersion, const juce::String& method, int vectorCount = 0);

    std::int64_t scalar (const juce::String& sql);
    juce::String text (const juce::String& sql);
    std::int64_t pointCount (std::int64_t layoutVersion);
    // A trigger that refuses every statement of the kind on the table.
    void refuse (const char* kind, const char* table);

    static std::vector<float> vectorFor (std::int64_t fileId, size_t size = 58);

    QuilloDatabase db;
};
} // namespace quillo::test
