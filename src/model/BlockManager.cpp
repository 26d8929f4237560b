#include "model/BlockManager.h"
#include "model/BlockMessage.h"
