#include "model/LiveGrooveEditor.h"
