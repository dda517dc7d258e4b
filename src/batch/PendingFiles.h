// Output files written under a temporary name beside their target and renamed into place at
// the end, so that an error or an interruption never leaves a partial file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class PendingFiles {
 public:
  PendingFiles() = default;
  ~PendingFiles();  // removes whatever was not committed
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;

  // Creates an empty temporary file in target's directory and returns its slot, or -1 with
  // `error` saying why target cannot be written (a directory, no such directory, no
  // permission). At most kMaxFiles files at a time over all instances.
  int Reserve(const std::string& target, std::string& error);
  const std::string& TempPath(int slot) const {
    return files_[static_cast<std::size_t>(slot)].temp;
  }
  const std::string& Target(int slot) const {
    return files_[static_cast<std::size_t>(slot)].target;
  }
  // Replaces the temporary file's content; false with `error` on failure.
  bool Write(int slot, const std::string& data, std::string& error);
  // Renames every temporary file onto its target, in slot order; false with `error` at the
  // first failure (the files not yet renamed stay temporary and are removed later).
  bool Commit(std::string& error);
  void RemoveAll();

  static constexpr int kMaxFiles = 4;

 private:
  struct File {
    std::string target;
    std::string temp;
    int globalSlot;  // its entry in the interrupt handler's list
    bool committed = false;
  };
  std::vector<File> files_;
};

// SIGINT and SIGTERM remove every temporary file not yet committed, say so on standard error
// and end the process with status 130. Install once, before reserving files.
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
