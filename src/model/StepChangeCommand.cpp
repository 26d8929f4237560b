#include "model/StepChangeCommand.h"
