#pragma once

#include "model/editing/LiveGrooveEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

/** A groove whose steps all sound and differ a little in velocity (0.3..0.9) and timing. */
inline std::unique_ptr<GrooveTemplate> makeVariedGroove (int stepsPerBar = 16, int bars = 4)
{
    auto groove = std::make_unique<GrooveTemplate>();
    groove->setNumSteps (stepsPerBar);
    groove->setNumBars (bars);

    for (int i = 0; i < groove->getTotalSteps(); ++i)
    {
        groove->setStepVelocity (i, 0.3f + 0.1f * (float) (i % 7));
        groove->setStepTiming (i, 0.02f * (float) (i % 5) - 0.04f);
    }

    return groove;
}

/** An editing engine whose callbacks log what they are told, in order ("step 5", "groove",
    "preview", "division 8"), with a look at the published groove. */
class EditingFixture : public testing::Test
{
protected:
    EditingFixture()
    {
        editor.onStepChanged = [this] (int step) { calls.push_back ("step " + std::to_string (step)); };
        editor.onGrooveChanged = [this] { calls.push_back ("groove"); };
        editor.onEditPreview = [this] { calls.push_back ("preview"); };
        editor.onTimingParadigmChanged = [this] (Swingloom::TimingDivision d) { calls.push_back ("division " + std::to_string ((int) d)); };
    }

    /** A copy of the published groove, every field included. */
    std::unique_ptr<GrooveTemplate> published() const
    {
        const GrooveTemplateManager::ScopedReader reader (editor.getTemplateManager());
        return reader->clone();
    }

    /** A named groove whose steps all differ a little in velocity (0.3..0.9) and timing. */
    static std::unique_ptr<GrooveTemplate> makeGroove (int stepsPerBar = 16, int bars = 4)
    {
        auto groove = makeVariedGroove (stepsPerBar, bars);
        groove->setName ("Shuffle");
        return groove;
    }

    /** Loads the shuffle groove as the start of a fresh history. */
    void loadShuffle()
    {
        editor.loadGrooveForEditing (*makeGroove());
        editor.clearUndoHistory();
        calls.clear();
    }

    /** A fixed stand-in for the humanising action's random jitter. */
    static void jitter (GrooveTemplate& groove)
    {
        for (int i = 0; i < groove.getTotalSteps(); ++i)
        {
            groove.setStepVelocity (i, groove.getStepVelocity (i) + (i % 3 == 0 ? 0.05f : -0.03f));

            if (i % 2 == 1)
                groove.setStepTiming (i, groove.getStepTiming (i) + 0.01f * (float) (i % 4));
        }
    }

    /** The main panel's humanising action with the fixed jitter. */
    void humanise()
    {
        editor.humanise (jitter, 15, 45, 0.4f);
    }

    LiveGrooveEditor editor;
    std::vector<std::string> calls;
};
