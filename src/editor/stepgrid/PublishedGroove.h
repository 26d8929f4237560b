#pragma once

class GrooveTemplate;
class LiveGrooveEditor;

/** What the step grid reads of the groove the editing engine publishes, with the fallbacks it
    draws and hit-tests by when there is no usable groove. Message thread only. */
class PublishedGroove
{
public:
    /** The published groove when its steps per bar lie in 1..128; null otherwise or without an
        engine. */
    static GrooveTemplate* usable (LiveGrooveEditor* engine);

    /** Steps per bar of the usable groove's division, as it plays; 16 without one. */
    static int stepsPerBar (LiveGrooveEditor* engine);

    /** Steps per bar times bars of the usable groove; 0 without one. */
    static int totalSteps (LiveGrooveEditor* engine);
};
