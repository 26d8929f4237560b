#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PulseWeaverAudioProcessor;

/** What the main panel's selector row shows: the lists of Groove A, Groove B, Method and Velocity
    Pattern, which item each has selected, and whether Groove B is ready and Combine may run (and,
    when it may not, why). Groove B and Method show the choices the processor stores, so that no
    rebuild of the lists loses them. Every selection it makes is guarded: while the guard is raised
    the row's change handler ignores the boxes' events, so none of these selections reaches a hook.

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
        import or a combination). Groove A then shows the processor's current groove, Groove B and
        Method the stored choices. */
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

    /** Shows the processor's stored Groove B and method: Groove B names the stored groove while
        its list holds it, and nothing otherwise; the stored name stays, so a groove that comes
        back is shown again. The guard is raised and then lowered. */
    void showStoredChoices();

    /** Selects a browser's pick in its box and shows it as the tooltip. */
    void showPickedItem (juce::ComboBox& box, const juce::String& name);

    /** Shows in Velocity Pattern, with its name as the tooltip, the pattern the processor's groove
        plays, or nothing when it plays none (or one the list does not hold); the guard is raised
        and then lowered. */
    void showPlayingVelocityPattern();

    /** After Clear: Groove A shows the loaded groove (none when the load failed), Groove B and
        the method show the stored choices Clear emptied and Velocity Pattern names the loaded
        groove's pattern. */
    void showCleared (const juce::String& loaded);

    /** The name when Groove A lists it, else Groove A's first item; the name when the list is empty. */
    juce::String listedGrooveOr (const juce::String& name) const;

    /** Groove A, Groove B, the method and the processor's combine check decide whether Combine
        may run; when it may not, the button is disabled and its tooltip says what is missing.
        Groove B alone decides whether it shows as ready. */
    void updateCombineButtonState();

    /** Combine's tooltips while it cannot run, in the order they are asked for. */
    static constexpr const char* noGrooveATooltip = "Choose a groove in Groove A to combine";
    static constexpr const char* noGrooveBTooltip = "Choose a groove in Groove B to combine with";
    static constexpr const char* noMethodTooltip = "Choose a combination method";

private:
    void fillGrooveA();
    void fillGrooveB();
    void fillVelocityPatterns();

    /** Selects the name in Groove A with its tooltip, or nothing when the list does not hold it. */
    void showInGrooveA (const juce::String& name);

    /** Selects the name in Groove B with its tooltip, or nothing when the list does not hold it. */
    void showInGrooveB (const juce::String& name);

    /** Why Combine cannot run now; empty when it can. */
    juce::String findMissingForCombine() const;

    PulseWeaverAudioProcessor* processor;   // borrowed; outlives the row
    Controls controls;
    std::function<void()> grooveBReadinessChanged;

    bool programmaticUpdate = true;         // raised from construction until the lists are built
    bool grooveBReady = false;

    JUCE_DECLARE_NON_COPYABLE (SelectorRow)
};
