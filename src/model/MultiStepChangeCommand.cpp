#include "model/MultiStepChangeCommand.h"
