// Temporary files beside their targets, and the interrupt handler that removes them.
#include "batch/PendingFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kPathCapacity = 4096;

// What the signal handler may read: fixed buffers, published through an atomic flag per slot
// (the handler may run on any thread at any time, so nothing here allocates).
char g_tempPaths[PendingFiles::kMaxFiles][kPathCapacity];
std::atomic<bool> g_tempLive[PendingFiles::kMaxFiles];

constexpr int kInterruptedStatus = 130;

void OnInterrupt(int) {
  for (int i = 0; i < PendingFiles::kMaxFiles; ++i) {
    if (g_tempLive[i].load()) unlink(g_tempPaths[i]);
  }
  static const char kMessage[] = "\nfreepath-batch: interrupted, no output written\n";
  const ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(kInterruptedStatus);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

PendingFiles::~PendingFiles() {
  RemoveAll();
}

int PendingFiles::Reserve(const std::string& target, std::string& error) {
  int global = 0;
  while (global < kMaxFiles && g_tempLive[global].load()) ++global;
  if (global == kMaxFiles) {
    error = "too many output files";
    return -1;
  }
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = "it is a directory";
      return -1;
    }
    if (access(target.c_str(), W_OK) != 0) {
      error = std::strerror(errno);
      return -1;
    }
  }
  if (BaseOf(target).empty()) {
    error = "it names a directory";
    return -1;
  }
  std::string temp = DirectoryOf(target) + "/." + BaseOf(target) + ".partial-XXXXXX";
  if (temp.size() >= kPathCapacity) {
    error = "the name is too long";
    return -1;
  }
  // Publish the name before the file exists, so that no instant leaves a file unknown to the
  // handler; mkstemp then fills in the pattern.
  std::memcpy(g_tempPaths[global], temp.c_str(), temp.size() + 1);
  g_tempLive[global].store(true);
  const int fd = mkstemp(g_tempPaths[global]);
  if (fd < 0) {
    g_tempLive[global].store(false);
    error = std::strerror(errno);
    return -1;
  }
  // mkstemp makes the file private; the result gets the permissions of an ordinary new file.
  fchmod(fd, static_cast<mode_t>(0666) & ~CurrentUmask());
  close(fd);
  files_.push_back(File{target, g_tempPaths[global], global, false});
  return static_cast<int>(files_.size()) - 1;
}

bool PendingFiles::Write(int slot, const std::string& data, std::string& error) {
  std::FILE* f = std::fopen(TempPath(slot).c_str(), "wb");
  if (f == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  const int savedErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = std::strerror(written ? errno : savedErrno);
    return false;
  }
  return true;
}

bool PendingFiles::Commit(std::string& error) {
  for (File& f : files_) {
    if (f.committed) continue;
    if (std::rename(f.temp.c_str(), f.target.c_str()) != 0) {
      error = "cannot write '" + f.target + "': " + std::strerror(errno);
      return false;
    }
    f.committed = true;
    g_tempLive[f.globalSlot].store(false);
  }
  return true;
}

void PendingFiles::RemoveAll() {
  for (const File& f : files_) {
    if (f.committed) continue;
    g_tempLive[f.globalSlot].store(false);
    unlink(f.temp.c_str());
  }
  files_.clear();
}

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void IgnoreInterrupts() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

namespace {

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

SignalHold::SignalHold() {
  const sigset_t set = InterruptSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalHold::~SignalHold() {
  const sigset_t set = InterruptSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
