#include "game/storage/best_list_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/file_io.h"

namespace game {

namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Writable for this process and not marked read-only: without any write permission bit a file or
// folder counts as read-only even for a user who may override it.
bool writable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string userDataDirectory() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return dataHome;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

bool makeDirectories(const std::string& directory) {
  if (exists(directory)) return true;
  const std::string parent = directoryOf(directory);
  if (parent != directory && !makeDirectories(parent)) return false;
  return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

// Creates the temporary file with the old list's permissions, or the usual ones for a new list.
int createTemporary(const std::string& temporary, const std::string& path) {
  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0666;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
    ::unlink(temporary.c_str());  // left behind by a run that died half way
  }
  return -1;
}

std::string lockFileName(const std::string& path) { return path + ".lock"; }

}  // namespace

std::string bestListPathBesideProgram(const std::string& programPath) {
  std::string base = withoutExtension(fileNameOf(programPath));
  if (base.empty()) base = "klaxe";
  const std::size_t slash = programPath.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
  return directory + base + ".HSC";
}

std::string bestListPlace(const std::string& besideProgram) {
  if (writable(directoryOf(besideProgram))) return besideProgram;
  const std::string dataDirectory = userDataDirectory();
  if (dataDirectory.empty()) return besideProgram;
  const std::string fileName = fileNameOf(besideProgram);
  return dataDirectory + "/" + withoutExtension(fileName) + "/" + fileName;
}

bool readBestListFile(const std::string& path, BestList& list) {
  if (!writable(path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string bytes(bestListFileBytes, '\0');
  bool failed = false;
  const std::size_t done = support::readFully(fd, bytes.data(), bytes.size(), failed);
  if (::close(fd) != 0 || failed || done < bytes.size()) return false;
  list = decodeBestList(bytes);
  return true;
}

bool writeBestListFile(const std::string& path, const BestList& list) {
  if (exists(path) && !writable(path)) return false;
  if (!makeDirectories(directoryOf(path))) return false;
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  const int fd = createTemporary(temporary, path);
  if (fd < 0) return false;
  const bool written = support::writeAll(fd, encodeBestList(list)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

int lockBestList(const std::string& path) {
  if (!makeDirectories(directoryOf(path))) return -1;
  const std::string lockPath = lockFileName(path);
  for (;;) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    // The run before may have removed the lock file while this one waited on it: the lock counts
    // only on the file that still bears the name.
    struct stat held {};
    struct stat named {};
    if (locked == 0 && ::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return fd;
    ::close(fd);
    if (locked != 0) return -1;
  }
}

void unlockBestList(const std::string& path, int lock) {
  if (lock < 0) return;
  // Removed while still held: a run waiting on it then finds the name gone and takes a new file.
  ::unlink(lockFileName(path).c_str());
  ::close(lock);
}

}  // namespace game
