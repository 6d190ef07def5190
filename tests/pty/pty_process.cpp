/*
 * Starts a program on a new pseudo-terminal and turns its end into one status number. spawnOnPty
 * prepares the environment, path, argv and pty in the parent, forks, and then waits on a pipe that
 * tells a successful exec from a failed step in the child. Only after that does the returned
 * PtyChild carry a pid, which reapIfExited or killAndReap later consume. The descriptors belong to
 * the caller until closePty.
 */
#include "tests/pty/pty_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace ptytest {
namespace {

// Variables a real terminal session would set for itself; COLUMNS/LINES would hide the pty size.
constexpr const char* kReplacedVariables[] = {"TERM", "COLORTERM", "COLUMNS", "LINES"};

// Without '=' find returns npos and substr keeps the whole entry, so "PATH=/bin" and a bare "PATH"
// both give "PATH".
std::string variableName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

void removeVariable(std::vector<std::string>& env, const std::string& name) {
  std::erase_if(env, [&](const std::string& entry) { return variableName(entry) == name; });
}

// The order decides who wins: inherited variables first, then the fixed terminal ones, then the
// caller's entries.
std::vector<std::string> childEnvironment(const PtyOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) env.emplace_back(*entry);
  for (const char* name : kReplacedVariables) removeVariable(env, name);
  env.emplace_back("TERM=xterm-256color");
  if (options.truecolor) env.emplace_back("COLORTERM=truecolor");
  for (const std::string& entry : options.environment) {
    // Removing first keeps one entry per name: "TERM=dumb" replaces the TERM set above, while a
    // bare "HOME" is removed and not added again.
    removeVariable(env, variableName(entry));
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  return env;
}

// The regular-file test is needed because a searchable directory also passes access with X_OK.
bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Resolved in the parent so that a relative path means the same with or without workingDirectory.
std::string resolveProgram(const std::string& program, const std::vector<std::string>& env) {
  // A name with a slash skips the PATH search and is not checked here; if it cannot be run, the
  // exec stage reports it.
  if (program.find('/') != std::string::npos) {
    std::error_code ignored;
    return std::filesystem::absolute(program, ignored).string();
  }
  std::string path_list = "/usr/bin:/bin";
  // The search uses the child's environment, so a PATH given in the options also decides where the
  // program is found.
  for (const std::string& entry : env)
    if (entry.starts_with("PATH=")) path_list = entry.substr(5);
  size_t start = 0;
  // The <= lets an empty last entry count as the current directory: for "/bin:" the second round
  // has start 5, equal to the size, and tries "./" plus the name.
  while (start <= path_list.size()) {
    size_t end = path_list.find(':', start);
    if (end == std::string::npos) end = path_list.size();
    std::string dir = path_list.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// With stdin or stdout closed, a new fd could land on 0..2 and be clobbered by the child's dup2.
int moveAboveStdio(int fd) {
  // A negative descriptor passes through unchanged, so callers need only one error check.
  if (fd < 0 || fd > 2) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// Sent as raw bytes through the report pipe; both ends are the same program image, so the layout
// matches.
struct ChildFailure {
  int stage;  // index into kChildStages
  int error_number;
};
constexpr const char* kChildStages[] = {"making the pty the controlling terminal", "changing directory", "exec"};

[[noreturn]] void failInChild(int report_fd, int stage) {
  // errno is captured before write can change it.
  ChildFailure failure{stage, errno};
  ssize_t ignored = write(report_fd, &failure, sizeof failure);
  (void)ignored;
  // _exit skips the exit handlers and stdio buffers inherited from the test process, which would
  // otherwise run or be flushed twice.
  _exit(127);
}

// Runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void runChild(int slave_fd, int report_fd, const char* path, const char* working_directory,
                           char* const* argv, char* const* envp) {
  // setsid comes first because only a session leader without a controlling terminal can acquire
  // one.
  if (setsid() < 0 || ioctl(slave_fd, TIOCSCTTY, 0) < 0) failInChild(report_fd, 0);
  if (dup2(slave_fd, 0) < 0 || dup2(slave_fd, 1) < 0 || dup2(slave_fd, 2) < 0) failInChild(report_fd, 0);
  // Ignored signals and the blocked mask survive exec, so both are reset here. The calls for
  // SIGKILL and SIGSTOP fail harmlessly.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) sigaction(signal_number, &default_action, nullptr);
  sigset_t nothing_blocked;
  sigemptyset(&nothing_blocked);
  sigprocmask(SIG_SETMASK, &nothing_blocked, nullptr);
  if (working_directory[0] != '\0' && chdir(working_directory) < 0) failInChild(report_fd, 1);
  // Marking instead of closing keeps report_fd usable should execve fail.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // fds the test process holds must not leak into the program
  execve(path, argv, envp);
  failInChild(report_fd, 2);
}

bool openPtyPair(PtyChild& child, const PtyOptions& options, std::string& error) {
  // O_NOCTTY keeps the pty from becoming the test process's own controlling terminal.
  child.masterFd = moveAboveStdio(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  char slave_name[128] = {};
  if (child.masterFd < 0 || grantpt(child.masterFd) != 0 || unlockpt(child.masterFd) != 0 ||
      ptsname_r(child.masterFd, slave_name, sizeof slave_name) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  child.slaveFd = moveAboveStdio(open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (child.slaveFd < 0) {
    error = std::string("cannot open ") + slave_name + ": " + std::strerror(errno);
    return false;
  }
  // Set before the fork, so the program's first size query already sees these values.
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  ioctl(child.masterFd, TIOCSWINSZ, &size);
  tcgetattr(child.slaveFd, &child.initialTermios);
  // Non-blocking mode lets a reader drain the master until EAGAIN instead of hanging.
  fcntl(child.masterFd, F_SETFL, fcntl(child.masterFd, F_GETFL) | O_NONBLOCK);
  return true;
}

// The result points into the strings, which must outlive it unchanged; execve needs the closing
// null pointer.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Blocks until the child has exec'd (the close-on-exec pipe closes) or reported why it could not.
bool childStartedCleanly(pid_t pid, int report_fd, const std::string& path, std::string& error) {
  ChildFailure failure{};
  ssize_t got = 0;
  do got = read(report_fd, &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  // End of file gives 0 bytes and means exec succeeded; a full record means a stage failed.
  if (got != static_cast<ssize_t>(sizeof failure)) return true;
  error = std::string("child failed at ") + kChildStages[failure.stage] + " (" + path +
          "): " + std::strerror(failure.error_number);
  // The failed child is reaped here because its pid never reaches the caller.
  int status = 0;
  waitpid(pid, &status, 0);
  return false;
}

}  // namespace

PtyChild spawnOnPty(const PtyOptions& options, std::string& error) {
  PtyChild child;
  std::vector<std::string> env = childEnvironment(options);
  std::string path = resolveProgram(options.program, env);
  if (path.empty()) {
    error = "program not found: " + options.program;
    return child;
  }
  if (!openPtyPair(child, options, error)) {
    closePty(child);
    return child;
  }
  // argv[0] is the name as the caller gave it, not the resolved path.
  std::vector<std::string> args{options.program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  // Built before the fork because allocating memory in the child would not be async-signal-safe.
  std::vector<char*> argv = pointersTo(args);
  std::vector<char*> envp = pointersTo(env);

  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    closePty(child);
    return child;
  }
  report[0] = moveAboveStdio(report[0]);
  report[1] = moveAboveStdio(report[1]);
  pid_t pid = fork();
  if (pid == 0)
    runChild(child.slaveFd, report[1], path.c_str(), options.workingDirectory.c_str(), argv.data(), envp.data());
  // While the parent held this write end, the read in childStartedCleanly would never see end of
  // file.
  close(report[1]);
  bool started = pid > 0 && childStartedCleanly(pid, report[0], path, error);
  if (pid < 0) error = std::string("fork: ") + std::strerror(errno);
  close(report[0]);
  if (!started) {
    closePty(child);
    return child;
  }
  child.pid = pid;
  return child;
}

// Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
int decodeWaitStatus(int wait_status) {
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

std::optional<int> reapIfExited(pid_t pid) {
  int status = 0;
  pid_t result = 0;
  do result = waitpid(pid, &status, WNOHANG);
  while (result < 0 && errno == EINTR);
  if (result == 0) return std::nullopt;
  if (result < 0) return 255;  // reaped elsewhere: the status is lost
  return decodeWaitStatus(status);
}

int killAndReap(pid_t pid) {
  // The group exists by now: spawnOnPty returns a pid only after exec, which follows setsid.
  kill(-pid, SIGKILL);  // the child leads its own process group: take helpers it started along
  kill(pid, SIGKILL);
  int status = 0;
  pid_t result = 0;
  do result = waitpid(pid, &status, 0);
  while (result < 0 && errno == EINTR);
  return result == pid ? decodeWaitStatus(status) : 255;
}

void closePty(PtyChild& child) {
  if (child.masterFd >= 0) close(child.masterFd);
  if (child.slaveFd >= 0) close(child.slaveFd);
  // Resetting to -1 makes a second call do nothing.
  child.masterFd = child.slaveFd = -1;
}

}  // namespace ptytest
