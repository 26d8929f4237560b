#pragma once

#include "PatternTestSupport.h"

#include <gtest/gtest.h>

namespace PatternTests
{
    /** A factory pattern whose description and values are fixed outright. */
    struct GivenPattern
    {
        const char* id;
        const char* description;
        std::vector<float> values;
    };

    /** Expects the factory catalogue to hold the pattern with exactly this description and these values. */
    inline void expectGivenPattern (const GivenPattern& given)
    {
        SCOPED_TRACE (given.id);
        const auto* pattern = findPattern (given.id);
        ASSERT_NE (pattern, nullptr);
        EXPECT_EQ (pattern->description, juce::String (given.description));
        EXPECT_EQ (pattern->values, given.values);
    }
}
