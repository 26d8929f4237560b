/*
 * Checks text-to-double conversion against two references: the framework's own conversion for
 * ordinary and malformed text, and a table of written-out results for extreme exponents. Both
 * tests compare exactly, with no tolerance, and look at the sign bit separately from the value.
 */
#include "model/library/NumberReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr auto inf = std::numeric_limits<double>::infinity();

    struct NumberCase
    {
        const char* text;
        double expected;
    };
}

// Everything the framework's own conversion reads well reads the same.
TEST (NumberReader, ReadsNumbersAsTheFrameworkDoes)
{
    const char* const texts[] = {
        "0", "1", "-1", "+1", "0.25", "-0.125", ".5", "5.", "  \t\n 42", "1e3", "1E-3", "2.5e+2", "-7.5e-1",
        "0.1", "0.30000000000000004", "123456789012345678901234567890",
        "1e308", "-1e308", "1e-300", "00012", "12abc", "3.5.6", "1e", "1e+", "-", "+", ".", "",
        "abc", "--1", "+-1", "- 1", "0x1A", "1,5", "0.7  ", "1e400", "-1e400", "1e-400", "nan", "NaN", "-nan",
        "inf", "-Inf", "INF", "infinity", "na", "in",
    };

    for (const auto* text : texts)
    {
        const auto expected = juce::String (text).getDoubleValue();
        const auto actual = NumberReader::toDouble (text);

        // NaN is unequal even to itself, so an equality check would fail here although both
        // readers agree.
        if (std::isnan (expected))
        {
            EXPECT_TRUE (std::isnan (actual)) << text;
            continue;
        }

        EXPECT_EQ (actual, expected) << text;
        // 0.0 == -0.0 holds, so only the sign bit tells whether "-1e-400" kept its minus.
        EXPECT_EQ (std::signbit (actual), std::signbit (expected)) << text;
    }
}

// The framework's conversion overflows a signed integer reading these exponents; they must read
// as what they are: too large or too small for a double.
TEST (NumberReader, ReadsExponentsBeyondAnyIntegerAsInfinityOrZero)
{
    // The exponent 2147483648 is one past the largest 32-bit integer, and -2147483649 one below
    // the smallest. In 0.0000000001e317 the digits are worth 1e-10, giving a finite 1e307 although
    // 317 alone is out of range; 0.00001e315 comes to 1e310 and still overflows.
    const NumberCase cases[] = {
        { "1e9999999999", inf },
        { "-1e9999999999", -inf },
        { "1e99999999999999999999999999", inf },
        { "1e-9999999999", 0.0 },
        { "-1e-9999999999", -0.0 },
        { "5e2147483648", inf },
        { "5e-2147483649", 0.0 },
        { "0e9999999999", 0.0 },
        { "0.0000e9999999999", 0.0 },
        // The digits before the exponent count too.
        { "0.0000000001e317", 1e307 },
        { "0.00000000001e-9999999999", 0.0 },
        { "100000000000e-9999999999", 0.0 },
        { "100000000000e9999999999", inf },
        { "0.00001e310", 1e305 },
        { "0.00001e315", inf },
        { "1000000e-330", 0.0 },
        { "0.000001e-330", 0.0 },
    };

    for (const auto& c : cases)
    {
        const auto actual = NumberReader::toDouble (c.text);
        EXPECT_EQ (actual, c.expected) << c.text;
        EXPECT_EQ (std::signbit (actual), std::signbit (c.expected)) << c.text;
    }
}
