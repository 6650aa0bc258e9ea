#include "console/line_terminal.h"

#include "console/terminal_restore.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace console {

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

int readKeyNoEcho()
{
    std::fflush(stdout);
    int c;
    termios userMode;
    if (!stdinIsTerminal() || tcgetattr(STDIN_FILENO, &userMode) != 0) {
        c = std::getchar();
    } else {
        termios keyMode = userMode;
        keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keyMode.c_cc[VMIN] = 1;
        keyMode.c_cc[VTIME] = 0;
        restore::take(userMode, keyMode);
        restore::install({.faults = true, .suspend = true});
        tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
        c = std::getchar();
        restore::release(true);
        restore::uninstall();
    }
    if (c == EOF)
        return -1;
    return c == '\n' ? 13 : c;
}

}  // namespace console
