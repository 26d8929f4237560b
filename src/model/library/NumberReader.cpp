#include "model/library/NumberReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace
{
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    bool startsWithWord (std::string_view text, std::string_view word) noexcept
    {
        if (text.size() < word.size())
            return false;

        for (size_t i = 0; i < word.size(); ++i)
            if ((text[i] | 0x20) != word[i])
                return false;

        return true;
    }

    /** Whether a number the conversion found out of range ("12.5e-7" and the like, unsigned) lies
        above double's range rather than below it: the power of ten of its first non-zero digit,
        plus the exponent, is positive. Both are far from zero whenever the conversion gives up, so
        saturating them keeps the answer right. */
    bool liesAboveRange (std::string_view number) noexcept
    {
        constexpr long long bound = 1LL << 40; // beyond any text we read
        long long integerDigits = 0;
        long long leadingFractionZeros = 0;
        bool inFraction = false;
        bool significant = false;
        size_t i = 0;

        for (; i < number.size(); ++i)
        {
            const auto c = number[i];

            if (c == '.')
            {
                inFraction = true;
                continue;
            }

            if (! isDigit (c))
                break;

            if (! significant && c == '0')
            {
                leadingFractionZeros += inFraction ? 1 : 0;
                continue;
            }

            significant = true;

            if (! inFraction)
                integerDigits = std::min (bound, integerDigits + 1);
        }

        const auto order = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);

        long long exponent = 0;

        if (i < number.size() && (number[i] == 'e' || number[i] == 'E'))
        {
            ++i;
            const bool negative = i < number.size() && number[i] == '-';

            if (i < number.size() && (number[i] == '-' || number[i] == '+'))
                ++i;

            for (; i < number.size() && isDigit (number[i]); ++i)
                exponent = std::min (bound, exponent * 10 + (number[i] - '0'));

            if (negative)
                exponent = -exponent;
        }

        return order + exponent > 0;
    }
}

double NumberReader::toDouble (const juce::String& text)
{
    const std::string_view all (text.toRawUTF8());
    size_t i = 0;

    while (i < all.size() && (all[i] == ' ' || (all[i] >= '\t' && all[i] <= '\r')))
        ++i;

    const bool negative = i < all.size() && all[i] == '-';

    if (i < all.size() && (all[i] == '-' || all[i] == '+'))
        ++i;

    const auto rest = all.substr (i);
    const auto sign = negative ? -1.0 : 1.0;

    if (startsWithWord (rest, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithWord (rest, "inf"))
        return sign * std::numeric_limits<double>::infinity();

    // from_chars would take a second sign, or its own spellings of nan and infinity.
    if (rest.empty() || ! (isDigit (rest[0]) || rest[0] == '.'))
        return 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars (rest.data(), rest.data() + rest.size(), value,
                                               std::chars_format::general);

    if (error == std::errc::result_out_of_range)
    {
        const auto number = rest.substr (0, (size_t) (end - rest.data()));
        return sign * (liesAboveRange (number) ? std::numeric_limits<double>::infinity() : 0.0);
    }

    if (error != std::errc())
        return 0.0;

    return sign * value;
}
