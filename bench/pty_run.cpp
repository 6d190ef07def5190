// Runs a command on a pseudo-terminal of 80 x 25, reads and drops everything it shows, and answers
// the converter's final "press any key" prompt with Enter; the exit code is the command's. The
// prompt drops keys typed before it waits, so Enter is sent again while the command goes on.
// Usage: pty_run COMMAND [ARGS...]
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
    return 2;
  }
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return 126;
  if (child == 0) {
    ::execvp(argv[1], argv + 1);
    ::_exit(127);
  }
  const std::string prompt = "Tastendruck";
  std::string recent;
  bool answered = false;
  char buffer[65536];
  for (;;) {
    if (answered) {
      pollfd waiting{terminal, POLLIN, 0};
      if (::poll(&waiting, 1, 100) == 0) {
        (void)!::write(terminal, "\r", 1);
        continue;
      }
    }
    ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // the command has ended and closed the terminal
    if (answered) continue;
    recent.append(buffer, static_cast<std::size_t>(got));
    if (recent.find(prompt) != std::string::npos) {
      (void)!::write(terminal, "\r", 1);
      answered = true;
    }
    if (recent.size() > prompt.size()) recent.erase(0, recent.size() - prompt.size());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
