#include "lib/command_handlers.h"

// The bodies of these commands are not built yet; their table entries stay
// empty so the names are declined like unknown ones.
