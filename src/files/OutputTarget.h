// Where the bytes of an output named on a command line or in a dialog really go.
#pragma once

#include <string>

enum class TargetKind {
  // A regular file, or a name that does not exist yet: a complete new file is put in its place.
  kReplaced,
  // A device, a FIFO or another file that is not regular: opened and written in order, never
  // replaced, since renaming over it would destroy the node and starve whoever reads it.
  kWrittenThrough,
};

struct OutputTarget {
  TargetKind kind = TargetKind::kReplaced;
  // The file that is replaced or written: `name` itself, or the final target of the symbolic
  // link(s) that `name` is, so that a link stays a link and its target gets the output.
  std::string path;
  // Written through at the end of what the file already holds: set for a descriptor that the
  // process was handed (/dev/stdout, /dev/fd/N), which a shell may have opened with `>>`.
  bool append = false;
};

// Resolves `name`; false with `error` saying why it cannot be an output (a directory, a
// dangling link, a file that may not be written). Whether the directory of a new file can be
// written is found when the temporary is made.
bool ResolveOutputTarget(const std::string& name, OutputTarget& target, std::string& error);

// The directory part of `path` ("." for a bare name) and the name in it ("" after a slash).
std::string DirectoryOf(const std::string& path);
std::string BaseOf(const std::string& path);
