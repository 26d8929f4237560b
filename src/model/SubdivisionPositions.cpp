#include "model/SubdivisionPositions.h"
