#include "model/GrooveTemplateManager.h"
