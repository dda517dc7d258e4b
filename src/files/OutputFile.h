// One output file, from its opening to its place on disk, whatever kind of file it names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/OutputTarget.h"

enum class TemporaryStyle {
  // An unnamed file (O_TMPFILE) linked in at the commit, so that even SIGKILL leaves nothing;
  // a named one where the file system or the system has none.
  kUnnamedWherePossible,
  // Always a hidden ".NAME.partial-XXXXXX" beside the target, which the interrupt handler of
  // the front end removes (see TemporaryNames.h).
  kNamed,
};

// A regular file or a new name is written to a temporary in the directory of the final file
// and renamed over it at Commit(), so that readers only ever see the old or the whole new
// file; the new file has mode 0666 less the umask, like any new file. A device or a FIFO is
// written directly, in order, and Commit() only closes it. The new file's data reach the disk
// (fsync) before the rename and the directory's new entry after it, so that a power cut at any
// moment leaves the old file or the whole new one under the name, never an empty or a partial
// one, on file systems that delay their writes.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // Abandon()
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Resolves `name` and opens its temporary or, for a device or a FIFO, the file itself (a
  // FIFO's open waits for a reader). False with `error` in words for the user.
  bool Open(const std::string& name, std::string& error,
            TemporaryStyle style = TemporaryStyle::kUnnamedWherePossible);
  // Appends `bytes`; false with `error` (errno's text: no space, broken pipe, ...).
  bool Write(std::string_view bytes, std::string& error);
  // Puts the new file in place, or closes the written-through one; false with `error`, the
  // old file then untouched and the temporary gone.
  bool Commit(std::string& error);
  // Removes the temporary and closes; a written-through file keeps what it was sent.
  void Abandon();

  bool IsOpen() const { return fd_ >= 0; }
  TargetKind Kind() const { return target_.kind; }
  // The file that receives the output: the final target of any link.
  const std::string& Path() const { return target_.path; }
  // The named temporary, or empty when it is unnamed or the target is written through.
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  // mkstemp() beside the final file; false with errno set.
  bool OpenNamed();
  bool LinkUnnamed(const std::string& destination) const;
  bool CommitUnnamed(std::string& error);
  // The directory of the final file flushed, once its new entry is made.
  bool SyncDirectory(std::string& error) const;
  void Reset();

  OutputTarget target_;
  int fd_ = -1;
  bool unnamed_ = false;
  std::string temporary_;
  int nameSlot_ = -1;  // in TemporaryNames, while temporary_ exists
};

// The calls that make a replaced file durable: process-wide, fsync(2) unless replaced (a test
// replaces them to see them made, and when).
struct DurabilityCalls {
  int (*syncFile)(int fd);       // the new file's data, before its rename into place
  int (*syncDirectory)(int fd);  // the directory holding the new name, after the rename
};
DurabilityCalls& OutputDurabilityCalls();

// From now on a write to a pipe whose reader has gone fails with EPIPE, which the writer
// reports, instead of ending the process silently with SIGPIPE. Process-wide.
void IgnoreBrokenPipes();
