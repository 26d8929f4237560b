/*
 * Builds pattern catalogues without their log output reaching the test run, and offers small
 * helpers for reading and making lists of levels. The shared catalogue comes from buildQuietly,
 * which runs the constructor inside captureDiagnosticLines; findPattern then looks ids up in that
 * shared copy.
 */
#include "PatternTestSupport.h"

#include "DiagnosticCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace PatternTests
{
    std::vector<std::string> captureDiagnosticLines (const std::function<void()>& function)
    {
        // The capture has to exist before the function runs, and its lines are copied out before
        // it is destroyed on return.
        const DiagnosticCapture log;
        function();

        std::vector<std::string> lines;

        for (const auto& line : log.lines())
            lines.push_back (line.toStdString());

        return lines;
    }

    std::unique_ptr<VelocityPatterns> buildQuietly()
    {
        std::unique_ptr<VelocityPatterns> catalogue;
        captureDiagnosticLines ([&] { catalogue = std::make_unique<VelocityPatterns>(); });
        return catalogue;
    }

    const VelocityPatterns& factoryCatalogue()
    {
        // Built on the first call and kept until the program ends, so pointers from findPattern
        // stay valid across tests.
        static const auto catalogue = buildQuietly();
        return *catalogue;
    }

    const VelocityPatterns::PatternDefinition* findPattern (const juce::String& id)
    {
        const auto& patterns = factoryCatalogue().getPatterns();
        const auto found = patterns.find (id);
        return found != patterns.end() ? found->second.get() : nullptr;
    }

    // The margin absorbs float rounding: 0.35f scales to about 34.9999994 and passes, while 0.125f
    // gives 12.5 and fails.
    bool isInHundredths (float value)
    {
        const auto hundredths = static_cast<double> (value) * 100.0;
        return std::abs (hundredths - std::round (hundredths)) < 1.0e-3;
    }

    std::vector<float> sparseValues (size_t length, std::initializer_list<std::pair<int, float>> hits)
    {
        std::vector<float> values (length, 0.0f);

        // at() throws for a step past the end, and for a negative one, which the cast turns into a
        // huge index. A repeated step keeps its last level.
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

    juce::String stronglyAccentedPatternId (const VelocityPatterns& catalogue)
    {
        for (const auto& [id, definition] : catalogue.getPatterns())
        {
            // Empty values are skipped before minmax_element, whose end iterators could not be
            // dereferenced.
            if (definition->timingDivision >= 0 || definition->values.empty())
                continue;

            const auto [lo, hi] = std::minmax_element (definition->values.begin(), definition->values.end());

            if (*hi - *lo > 0.3f && *lo > 0.0f)
                return id;
        }

        return {};
    }
}
