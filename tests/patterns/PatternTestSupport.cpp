#include "PatternTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PatternTests
{
    std::vector<std::string> captureStdoutLines (const std::function<void()>& function)
    {
        testing::internal::CaptureStdout();
        function();
        const auto text = testing::internal::GetCapturedStdout();

        std::vector<std::string> lines;
        std::string::size_type start = 0;

        for (auto end = text.find ('\n'); end != std::string::npos; end = text.find ('\n', start))
        {
            lines.push_back (text.substr (start, end - start));
            start = end + 1;
        }

        if (start < text.size())
            lines.push_back (text.substr (start));

        return lines;
    }

    std::unique_ptr<VelocityPatterns> buildQuietly()
    {
        std::unique_ptr<VelocityPatterns> catalogue;
        captureStdoutLines ([&] { catalogue = std::make_unique<VelocityPatterns>(); });
        return catalogue;
    }

    const VelocityPatterns& factoryCatalogue()
    {
        static const auto catalogue = buildQuietly();
        return *catalogue;
    }

    const VelocityPatterns::PatternDefinition* findPattern (const juce::String& id)
    {
        const auto& patterns = factoryCatalogue().getPatterns();
        const auto found = patterns.find (id);
        return found != patterns.end() ? found->second.get() : nullptr;
    }

    bool isInHundredths (float value)
    {
        const auto hundredths = static_cast<double> (value) * 100.0;
        return std::abs (hundredths - std::round (hundredths)) < 1.0e-3;
    }

    std::vector<float> sparseValues (size_t length, std::initializer_list<std::pair<int, float>> hits)
    {
        std::vector<float> values (length, 0.0f);

        for (const auto& [step, value] : hits)
            values.at (static_cast<size_t> (step)) = value;

        return values;
    }

    std::vector<int> hitSteps (const std::vector<float>& values)
    {
        std::vector<int> steps;

        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] != 0.0f)
                steps.push_back (static_cast<int> (i));

        return steps;
    }
}
