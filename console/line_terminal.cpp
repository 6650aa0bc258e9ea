#include "console/line_terminal.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace console {

namespace {

// The modes to put back from a signal handler; written before the handlers
// are installed and only read while they are.
termios savedMode;
termios keyMode;
constexpr int RESTORE_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int RESTORE_COUNT = sizeof RESTORE_SIGNALS / sizeof RESTORE_SIGNALS[0];
struct sigaction previousActions[RESTORE_COUNT];
struct sigaction previousStop;

void restoreAndReraise(int sig)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedMode);
    // Let the signal do what it would have done without us: the handler the
    // program had before, or the default action.
    for (int i = 0; i < RESTORE_COUNT; ++i)
        if (RESTORE_SIGNALS[i] == sig)
            sigaction(sig, &previousActions[i], nullptr);
    raise(sig);
}

// Ctrl-Z while a key is awaited: the shell gets its ordinary terminal back
// while the program is stopped, and after "fg" the key is read without echo
// again. The handler is installed with SA_RESTART, so the waiting read goes on.
void suspendAndResume(int)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // blocked while its own handler runs
    raise(SIGTSTP);  // stops here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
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
        keyMode = savedMode;
        keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keyMode.c_cc[VMIN] = 1;
        keyMode.c_cc[VTIME] = 0;

        struct sigaction action {};
        action.sa_handler = restoreAndReraise;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < RESTORE_COUNT; ++i)
            sigaction(RESTORE_SIGNALS[i], &action, &previousActions[i]);
        struct sigaction stop {};
        stop.sa_handler = suspendAndResume;
        stop.sa_flags = SA_RESTART;
        sigemptyset(&stop.sa_mask);
        sigaction(SIGTSTP, &stop, &previousStop);

        tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
        c = std::getchar();
        tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);

        sigaction(SIGTSTP, &previousStop, nullptr);
        for (int i = 0; i < RESTORE_COUNT; ++i)
            sigaction(RESTORE_SIGNALS[i], &previousActions[i], nullptr);
    }
    if (c == EOF)
        return -1;
    return c == '\n' ? 13 : c;
}

}  // namespace console
