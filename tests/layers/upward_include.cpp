// Built only by the layers test, which expects it not to build: the catalogue sits
// below the session, so the session's headers are out of its reach.
#include "session/load_form.h"

int upward_include_probe() { return 0; }
