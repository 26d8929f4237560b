#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PulseWeaverAudioProcessor;

/** What the main panel's selector row shows: the lists of Groove A, Groove B, Method and Velocity
    Pattern, which item each has selected, and whether Groove B is ready and Combine may run. Every
    selection it makes is guarded: while the guard is raised the row's change handler ignores the
    boxes' events, so none of these selections reaches a hook.

    Threads: message thread only. */
class SelectorRow
{
public:
    /** The row's controls, children of the panel; borrowed, they outlive the row. */
    struct Controls
    {
        juce::ComboBox& grooveA;
        juce::ComboBox& grooveB;
        juce::ComboBox& method;
        juce::ComboBox& velocityPattern;
        juce::Button& combine;
    };

    /** The processor is borrowed and may be null (then the groove lists stay empty). The guard is
        raised until fillLists ends it. grooveBReadinessChanged runs when Groove B turns ready or
        back, for the owner to redraw what it paints around Groove B. */
    SelectorRow (PulseWeaverAudioProcessor* processor, Controls controls, std::function<void()> grooveBReadinessChanged);

    /** Construction's lists: the methods, Groove A, the velocity patterns and Groove B; ends the
        guard even where a list could not be built. */
    void fillLists();

    /** Rebuilds the Groove A and Groove B lists from the library, together (after a save, an
        import or a combination). Groove A then shows the processor's current groove. */
    void fillGrooveSources();

    /** True while code selects items. */
    bool isProgrammaticUpdateActive() const noexcept    { return programmaticUpdate; }

    /** A Groove B other than "None" is chosen. */
    bool isGrooveBReady() const noexcept                { return grooveBReady; }

    //==============================================================================
    /** Shows the named groove in Groove A, with the guard raised and then lowered. A name the
        list does not hold (the default grid's "Default", a groove restored from elsewhere, an
        empty one) selects nothing: Groove A never names a groove that is not playing. */
    void showGrooveA (const juce::String& name);

    /** Shows in Groove A the processor's current groove, as showGrooveA does, leaving the guard as
        it was. */
    void showCurrentGroove();

    /** Selects the named groove in Groove A and shows the name as its tooltip; a name the list
        does not hold changes nothing. The guard is raised and then lowered. */
    void selectGrooveA (const juce::String& name);

    /** Selects the first Groove B item with this text; an unknown or empty name changes nothing. */
    void showGrooveB (const juce::String& name);

    /** Selects a combination method id (1..28) in the method selector. */
    void showCombinationMethod (int methodId);

    /** Selects a browser's pick in its box and shows it as the tooltip. */
    void showPickedItem (juce::ComboBox& box, const juce::String& name);

    /** Shows in Velocity Pattern, with its name as the tooltip, the pattern the processor's groove
        plays, or nothing when it plays none (or one the list does not hold); the guard is raised
        and then lowered. */
    void showPlayingVelocityPattern();

    /** After a combination: Groove A lists and shows the combined groove, Groove B keeps nameB. */
    void showCombined (const juce::String& combined, const juce::String& nameB);

    /** After Clear: Groove A shows the loaded groove (none when the load failed), Groove B and
        the method are empty and Velocity Pattern names the loaded groove's pattern. */
    void showCleared (const juce::String& loaded);

    /** The name when Groove A lists it, else Groove A's first item; the name when the list is empty. */
    juce::String listedGrooveOr (const juce::String& name) const;

    /** Groove A, Groove B and the method decide whether Combine may run and whether Groove B shows
        as ready. */
    void updateCombineButtonState();

private:
    void fillGrooveA();
    void fillGrooveB();
    void fillVelocityPatterns();

    /** Selects the name in Groove A with its tooltip, or nothing when the list does not hold it. */
    void showInGrooveA (const juce::String& name);

    PulseWeaverAudioProcessor* processor;   // borrowed; outlives the row
    Controls controls;
    std::function<void()> grooveBReadinessChanged;

    bool programmaticUpdate = true;         // raised from construction until the lists are built
    bool grooveBReady = false;

    JUCE_DECLARE_NON_COPYABLE (SelectorRow)
};
