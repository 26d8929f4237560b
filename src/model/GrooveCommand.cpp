#include "model/GrooveCommand.h"
