#include "race/Trackpiece.h"

// Trackpiece is all data: the road loop moves the piece and switches its trigger on.
