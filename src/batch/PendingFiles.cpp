// A run's pending outputs, and the interrupt handler that removes their temporaries.
#include "batch/PendingFiles.h"

#include <signal.h>
#include <unistd.h>

#include <utility>

#include "files/TemporaryNames.h"

namespace {

constexpr int kInterruptedStatus = 130;

// May run on any thread at any time: the temporaries' names come from a table that never
// allocates, and unnamed temporaries vanish with the process by themselves.
void OnInterrupt(int) {
  RemoveNamedTemporaries();
  static const char kMessage[] = "\nfreepath-batch: interrupted, no output written\n";
  const ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(kInterruptedStatus);
}

}  // namespace

PendingFiles::~PendingFiles() {
  RemoveAll();
}

int PendingFiles::Reserve(const std::string& target, std::string& error) {
  if (files_.size() >= static_cast<std::size_t>(kMaxFiles)) {
    error = "too many output files";
    return -1;
  }
  OutputFile file;
  if (!file.Open(target, error, style_)) return -1;
  files_.push_back(Entry{target, std::move(file), false});
  return static_cast<int>(files_.size()) - 1;
}

bool PendingFiles::Write(int slot, std::string_view data, std::string& error) {
  return File(slot).file.Write(data, error);
}

bool PendingFiles::Commit(std::string& error) {
  for (Entry& f : files_) {
    if (f.committed) continue;
    if (!f.file.Commit(error)) {
      error.insert(0, "cannot write '" + f.target + "': ");
      return false;
    }
    f.committed = true;
  }
  return true;
}

void PendingFiles::RemoveAll() {
  files_.clear();  // each uncommitted file removes its temporary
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
