// A run's output files, each made complete in a temporary and all put in place at the end, so
// that an error or an interruption never leaves a partial file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/OutputFile.h"

class PendingFiles {
 public:
  explicit PendingFiles(TemporaryStyle style = TemporaryStyle::kUnnamedWherePossible)
      : style_(style) {}
  ~PendingFiles();  // removes whatever was not committed
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;

  // Opens target's temporary (in the directory of the file a link leads to), or target
  // itself when it is a device or a FIFO, and returns its slot; -1 with `error` saying why
  // target cannot be written (a directory, a dangling link, no such directory, no
  // permission). At most kMaxFiles files per instance.
  int Reserve(const std::string& target, std::string& error);
  // The named temporary; empty when it is unnamed or the target is written directly.
  const std::string& TempPath(int slot) const { return File(slot).file.TemporaryPath(); }
  const std::string& Target(int slot) const { return File(slot).target; }
  // Appends to the slot's temporary, or sends the bytes to its device or FIFO; false with
  // `error` on failure.
  bool Write(int slot, std::string_view data, std::string& error);
  // Puts every file in place, in slot order; false with `error` at the first failure (the
  // files not yet in place stay temporary and are removed later).
  bool Commit(std::string& error);
  void RemoveAll();

  static constexpr int kMaxFiles = 4;

 private:
  struct Entry {
    std::string target;  // as the user named it
    OutputFile file;
    bool committed = false;
  };
  Entry& File(int slot) { return files_[static_cast<std::size_t>(slot)]; }
  const Entry& File(int slot) const { return files_[static_cast<std::size_t>(slot)]; }

  TemporaryStyle style_;
  std::vector<Entry> files_;
};

// SIGINT and SIGTERM remove every named temporary file not yet committed, say so on standard
// error and end the process with status 130. Install once, before reserving files.
void InstallInterruptHandlers();
// From now on SIGINT and SIGTERM are ignored, and a held one is dropped: once every file is in
// place an interruption has nothing left to undo and must not report a failure.
void IgnoreInterrupts();

// Holds SIGINT and SIGTERM back from the calling thread while it lives (threads started
// meanwhile inherit the mask); a held signal is delivered when it ends.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};
