// The output writer: unnamed or named temporaries renamed into place, or direct writes.
#include "files/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "files/TemporaryNames.h"

namespace {

constexpr int kHiddenNameAttempts = 100;

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

std::string HiddenPattern(const std::string& path) {
  return DirectoryOf(path) + "/." + BaseOf(path) + ".partial-";
}

// Opening a new file in `directory` failed: errno's text, and for a link where it led.
std::string CreateError(const std::string& name, const std::string& path) {
  std::string reason = std::strerror(errno);
  if (name == path) return reason;
  return "it links to '" + path + "', whose directory cannot take a new file: " + reason;
}

}  // namespace

DurabilityCalls& OutputDurabilityCalls() {
  static DurabilityCalls calls{&fsync, &fsync};
  return calls;
}

OutputFile::~OutputFile() {
  Abandon();
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)),
      fd_(std::exchange(other.fd_, -1)),
      unnamed_(other.unnamed_),
      temporary_(std::move(other.temporary_)),
      nameSlot_(std::exchange(other.nameSlot_, -1)) {
  other.temporary_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    target_ = std::move(other.target_);
    fd_ = std::exchange(other.fd_, -1);
    unnamed_ = other.unnamed_;
    temporary_ = std::move(other.temporary_);
    other.temporary_.clear();
    nameSlot_ = std::exchange(other.nameSlot_, -1);
  }
  return *this;
}

bool OutputFile::Open(const std::string& name, std::string& error, TemporaryStyle style) {
  Abandon();
  if (!ResolveOutputTarget(name, target_, error)) return false;
  if (target_.kind == TargetKind::kWrittenThrough) {
    // No O_TRUNC: a device ignores it and a FIFO has nothing to cut; O_NOCTTY so that a
    // terminal named as the output does not become the tool's controlling one.
    fd_ = open(target_.path.c_str(),
               O_WRONLY | O_NOCTTY | O_CLOEXEC | (target_.append ? O_APPEND : 0));
    if (fd_ < 0) error = std::strerror(errno);
    return fd_ >= 0;
  }
#ifdef O_TMPFILE
  if (style == TemporaryStyle::kUnnamedWherePossible) {
    fd_ = open(DirectoryOf(target_.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      unnamed_ = true;
      return true;
    }
    // Kernels and file systems without unnamed files answer in one of these ways; anything
    // else (no such directory, no permission) would fail for a named file as well.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = CreateError(name, target_.path);
      return false;
    }
  }
#else
  (void)style;
#endif
  if (!OpenNamed()) {
    error = CreateError(name, target_.path);
    return false;
  }
  return true;
}

bool OutputFile::OpenNamed() {
  nameSlot_ = ClaimTemporaryName(HiddenPattern(target_.path) + "XXXXXX");
  if (nameSlot_ < 0) {
    errno = ENAMETOOLONG;
    return false;
  }
  fd_ = mkostemp(TemporaryNameBuffer(nameSlot_), O_CLOEXEC);
  if (fd_ < 0) {
    const int saved = errno;
    ReleaseTemporaryName(std::exchange(nameSlot_, -1));
    errno = saved;
    return false;
  }
  temporary_ = TemporaryNameBuffer(nameSlot_);
  // mkstemp makes the file private; the result gets the permissions of an ordinary new file.
  fchmod(fd_, static_cast<mode_t>(0666) & ~CurrentUmask());
  return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
  if (fd_ < 0) {
    error = "the file is not open";
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "the file is not open";
    return false;
  }
  bool ok = true;
  const bool replacing = unnamed_ || !temporary_.empty();
  if (replacing && OutputDurabilityCalls().syncFile(fd_) != 0) {
    error = std::strerror(errno);
    ok = false;
  } else if (unnamed_) {
    ok = CommitUnnamed(error);
  } else if (!temporary_.empty()) {
    if (rename(temporary_.c_str(), target_.path.c_str()) != 0) {
      error = std::strerror(errno);
      ok = false;
    } else {
      temporary_.clear();
    }
  }
  if (ok && replacing) ok = SyncDirectory(error);
  // A written-through file reports a late error (a device's, a network file system's) here.
  if (close(std::exchange(fd_, -1)) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  Abandon();
  return ok;
}

bool OutputFile::SyncDirectory(std::string& error) const {
  const int directory = open(DirectoryOf(target_.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    error = std::strerror(errno);
    return false;
  }
  // EINVAL: a file system that cannot flush a directory, whose entries need no flushing then.
  const bool synced = OutputDurabilityCalls().syncDirectory(directory) == 0 || errno == EINVAL;
  const int saved = errno;
  close(directory);
  if (!synced)
    error =
        std::string("the new file is in place but not yet safe on disk: ") + std::strerror(saved);
  return synced;
}

bool OutputFile::LinkUnnamed(const std::string& destination) const {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  // Without /proc the descriptor itself is linked, which needs CAP_DAC_READ_SEARCH.
  if (errno != ENOENT || access("/proc/self/fd", F_OK) == 0) return false;
  return linkat(fd_, "", AT_FDCWD, destination.c_str(), AT_EMPTY_PATH) == 0;
}

bool OutputFile::CommitUnnamed(std::string& error) {
  // A new name takes the file at once. linkat() never replaces a name, so an existing file is
  // replaced through a hidden name renamed over it.
  if (LinkUnnamed(target_.path)) return true;
  if (errno != EEXIST) {
    error = std::strerror(errno);
    return false;
  }
  const std::string pattern = HiddenPattern(target_.path) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    const std::string hidden = pattern + std::to_string(attempt);
    nameSlot_ = ClaimTemporaryName(hidden);
    if (nameSlot_ < 0) {
      error = std::strerror(ENAMETOOLONG);
      return false;
    }
    if (!LinkUnnamed(hidden)) {
      const int saved = errno;
      ReleaseTemporaryName(std::exchange(nameSlot_, -1));
      if (saved == EEXIST) continue;
      error = std::strerror(saved);
      return false;
    }
    const bool renamed = rename(hidden.c_str(), target_.path.c_str()) == 0;
    const int saved = errno;
    if (!renamed) unlink(hidden.c_str());
    ReleaseTemporaryName(std::exchange(nameSlot_, -1));
    if (!renamed) error = std::strerror(saved);
    return renamed;
  }
  error = std::strerror(EEXIST);
  return false;
}

void OutputFile::Abandon() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  Reset();
}

void OutputFile::Reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  unnamed_ = false;
  temporary_.clear();
  ReleaseTemporaryName(std::exchange(nameSlot_, -1));
}

void IgnoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}
