#include "console/line_terminal.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace console {

namespace {

// The mode to put back from a signal handler; written before the handlers
// are installed and only read while they are.
termios savedMode;
constexpr int RESTORE_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];

void restoreAndReraise(int sig)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedMode);
    // Let the signal do what it would have done without us: the handler the
    // program had before, or the default action.
    for (int i = 0; i < 3; ++i)
        if (RESTORE_SIGNALS[i] == sig)
            sigaction(sig, &previousActions[i], nullptr);
    raise(sig);
}

}  // namespace

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

int readKeyNoEcho()
{
    std::fflush(stdout);
    int c;
    if (!stdinIsTerminal() || tcgetattr(STDIN_FILENO, &savedMode) != 0) {
        c = std::getchar();
    } else {
        struct sigaction action {};
        action.sa_handler = restoreAndReraise;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i)
            sigaction(RESTORE_SIGNALS[i], &action, &previousActions[i]);

        termios raw = savedMode;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        c = std::getchar();
        tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);

        for (int i = 0; i < 3; ++i)
            sigaction(RESTORE_SIGNALS[i], &previousActions[i], nullptr);
    }
    if (c == EOF)
        return -1;
    return c == '\n' ? 13 : c;
}

}  // namespace console
