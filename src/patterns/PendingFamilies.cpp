#include "patterns/VelocityPatterns.h"

// Stand-ins until the world drum, hat and regional families land.

void VelocityPatterns::initWorldDrumPatterns() {}
void VelocityPatterns::initFreshHatPatterns() {}
void VelocityPatterns::initRegionalWorldRhythms() {}
