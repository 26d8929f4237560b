/*
 * Checks that numbers are written with a decimal point even while a comma locale is active, with
 * and without a forced sign. A second test shows the framework's own formatting giving in to that
 * locale.
 */
#include "ui/UiTestHarness.h"
#include "ui/look/NumberText.h"

using namespace Swingloom;

TEST (NumberText, WritesADecimalPointWhateverTheLocale)
{
    // Rounding comes before the sign: -0.0001 becomes zero and loses its minus, while -0.005
    // rounds away from zero to -0.01. At 1.0e20 the decimals are dropped, and NaN is written as
    // zero.
    const struct { double value; int decimals; const char* fixed; const char* signedFixed; } cases[] = {
        { 12.5,        2, "12.50",   "+12.50" },
        { -12.5,       2, "-12.50",  "-12.50" },
        { -96.0,       3, "-96.000", "-96.000" },
        { 0.0,         3, "0.000",   "+0.000" },
        { -0.0001,     2, "0.00",    "+0.00" },
        { 0.005,       2, "0.01",    "+0.01" },
        { -0.005,      2, "-0.01",   "-0.01" },
        { 79.99999,    1, "80.0",    "+80.0" },
        { 80.0,        0, "80",      "+80" },
        { 1.0e20,      2, "100000000000000000000", "+100000000000000000000" },
        { std::nan (""), 2, "0",     "+0" },
    };

    UiTest::ScopedCommaLocale comma;
    // Without an active comma locale the checks below would pass and prove nothing.
    ASSERT_TRUE (comma.isActive());

    for (const auto& c : cases)
    {
        EXPECT_EQ (NumberText::fixed (c.value, c.decimals), juce::String (c.fixed)) << c.value;
        EXPECT_EQ (NumberText::signedFixed (c.value, c.decimals), juce::String (c.signedFixed)) << c.value;
    }

    EXPECT_EQ (NumberText::signedInteger (600), "+600");
    EXPECT_EQ (NumberText::signedInteger (0), "+0");
    EXPECT_EQ (NumberText::signedInteger (-600), "-600");
}

TEST (NumberText, TheFrameworksOwnFormattingFollowsACommaLocale)
{
    // Why the interface has its own formatting: both of these write "12,50" under a comma locale.
    UiTest::ScopedCommaLocale comma;
    ASSERT_TRUE (comma.isActive());

    EXPECT_EQ (juce::String::formatted ("%.2f", 12.5), "12,50");
    EXPECT_EQ (juce::String (12.5, 2), "12,50");
}
