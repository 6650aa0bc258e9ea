// Key reads for programs that otherwise talk to the user with plain stdio
// (the planner): one key from standard input without echo and without Enter.
#pragma once

namespace console {

// True when standard input is a terminal.
bool stdinIsTerminal();

// Flushes standard output, then reads one key. On a terminal the key is read
// without echo and without waiting for Enter; the terminal's mode is put back
// before the call returns, and also when SIGINT, SIGTERM or SIGHUP arrive
// during the wait (the signal then takes its usual effect). From a pipe or a
// file the next byte is read. A line end (10) is given as Enter (13) on both,
// so "\n" in piped input answers like the Enter key. Returns -1 at the end of
// input. Reads through C stdio, so it mixes safely with line reads from
// std::cin or fgets on the same stream.
int readKeyNoEcho();

}  // namespace console
