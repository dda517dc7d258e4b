// Runs the built freepath-batch as a child process for the end-to-end tests.
#pragma once

#include <sys/types.h>

#include <QJsonObject>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace cli {

// A short run of a small gas: a few hundredths of a second of the tool's time.
extern const std::vector<std::string> kSmallRun;

struct Outcome {
  int status = -1;  // exit status, or -1 when the tool did not exit normally
  std::string out;
  std::string err;
  long maxRssKb = 0;  // the child's peak resident memory
};

// Where the tool's standard error goes.
enum class ErrorSink { kFile, kTerminal };

// Whom the tool runs as: the test's own user, or an ordinary user for whom permissions apply
// (nobody, through setpriv, when the tests run as root, as CI does).
enum class RunAs { kCaller, kOrdinaryUser };

// Runs the tool with the given arguments, its standard output in a file and its standard
// error in a file or on a pseudo-terminal, and waits for its end.
Outcome RunTool(const std::vector<std::string>& args, ErrorSink sink = ErrorSink::kFile,
                RunAs user = RunAs::kCaller);

// Starts the tool with its standard error discarded and returns its process id (0 on
// failure); the caller waits for it.
pid_t StartTool(const std::vector<std::string>& args);

// A fresh directory, removed with its content at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const char* name) const { return (path_ / name).string(); }
  std::size_t Entries() const;

 private:
  std::filesystem::path path_;
};

// The files that process `pid` holds open in `dir`, its unnamed ones included (/proc shows
// them as "DIR/#INODE (deleted)").
std::size_t OpenFilesIn(pid_t pid, const TempDir& dir);

std::string ReadFile(const std::filesystem::path& p);
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b);
std::vector<std::string> Lines(const std::string& text);
// Parses one JSON object, failing the current test on a syntax error.
QJsonObject ParseJson(const std::string& text);

}  // namespace cli
