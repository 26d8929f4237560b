#include "model/GrooveTemplate.h"
