// Resolution of an output's name: symbolic links followed, the kind of file told apart.
#include "files/OutputTarget.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// What the link says, as a reader of the message would look it up.
std::string LinkText(const std::string& link) {
  char buf[PATH_MAX];
  const ssize_t n = readlink(link.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

std::string Canonical(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string out(real);
  std::free(real);
  return out;
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Whether `name`, or a link on its way to its file, is one of the descriptors the process holds.
// Such a file was opened by whoever started the process, perhaps to append to it: replacing it
// by name would throw away what it held, and writing it from its start would overwrite it.
bool NamesOpenDescriptor(std::string name) {
  constexpr int kMaxHops = 40;  // as the kernel's own limit on a chain of links
  for (int hop = 0; hop < kMaxHops; ++hop) {
    if (name == "/dev/stdout" || name == "/dev/stderr" || StartsWith(name, "/dev/fd/") ||
        StartsWith(name, "/proc/self/fd/") || StartsWith(name, "/proc/thread-self/fd/")) {
      return true;
    }
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    const std::string next = LinkText(name);
    if (next.empty()) return false;
    if (next.front() == '/') {
      name = next;
    } else {
      name = DirectoryOf(name).append("/").append(next);
    }
  }
  return false;
}

}  // namespace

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

bool ResolveOutputTarget(const std::string& name, OutputTarget& target, std::string& error) {
  if (BaseOf(name).empty()) {
    error = "it names a directory";
    return false;
  }
  struct stat own {};
  if (lstat(name.c_str(), &own) != 0) {
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    target = OutputTarget{TargetKind::kReplaced, name};
    return true;
  }
  struct stat st = own;
  std::string path = name;
  if (S_ISLNK(own.st_mode)) {
    // stat() follows the whole chain, relative links from their own directories; a link
    // that ends nowhere is refused rather than made to point at a new file, which would be a
    // guess at what the user meant.
    if (stat(name.c_str(), &st) != 0) {
      if (errno == ENOENT) {
        error = "it is a symbolic link to '" + LinkText(name) + "', which does not exist";
      } else {
        error = std::strerror(errno);
      }
      return false;
    }
    // A device or a pipe is opened through the link itself: links such as /dev/stdout end
    // in /proc entries that have no name to resolve to.
    if (S_ISREG(st.st_mode) && NamesOpenDescriptor(name)) {
      if (access(name.c_str(), W_OK) != 0) {
        error = std::strerror(errno);
        return false;
      }
      target = OutputTarget{TargetKind::kWrittenThrough, name, true};
      return true;
    }
    if (S_ISREG(st.st_mode)) {
      path = Canonical(name);
      if (path.empty()) {
        error = std::strerror(errno);
        return false;
      }
    }
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a directory";
    return false;
  }
  // A file the user may not write is not replaced behind their back, even though its
  // directory would allow a rename over it.
  if (access(path.c_str(), W_OK) != 0) {
    error = std::strerror(errno);
    return false;
  }
  target =
      OutputTarget{S_ISREG(st.st_mode) ? TargetKind::kReplaced : TargetKind::kWrittenThrough, path};
  return true;
}
