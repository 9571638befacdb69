// The twin of upward_include.cpp: a catalogue source including headers from its own
// layer and from below builds.
#include "catalogue/bullet_catalogue.h"
#include "console/console.h"
#include "load/load_data.h"

int downward_include_probe() { return 0; }
