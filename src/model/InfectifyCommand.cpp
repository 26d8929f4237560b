#include "model/InfectifyCommand.h"
