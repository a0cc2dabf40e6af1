/*
 * Reports whether standard error is attached to a terminal.
 */
#include <unistd.h>

#include "host/terminal_check.h"

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }
