// The graphics statements by their dispatch codes.
#pragma once

#include "turtle/turtle_context.h"

namespace zamiro {

// Runs the graphics statement of dispatch code `command` (lexer/commands.h); false when the code
// is no graphics statement.
bool ExecuteTurtleCommand(TurtleContext& c, int command);

}  // namespace zamiro
