// Whole-file replacement that a crash cannot leave half-written, and whole-file reading that
// tells a missing file from one that exists but cannot be read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cubby {

// Writes text to path through a temporary file of this process (TemporaryPathFor): write, flush,
// fsync, rename over path, fsync the folder. A crash or kill at any moment leaves path holding
// either its previous or the new content whole, and two processes saving the same file never
// share a temporary file. Returns false and sets error when a step fails; path is then untouched
// and the temporary file removed. Callers: PreferenceStore::Save, Device's id file.
bool WriteFileAtomically(const std::string& path, std::string_view text,
                         std::string* error = nullptr);

// The temporary file WriteFileAtomically uses for path in this process: path + ".tmp-<pid>".
std::string TemporaryPathFor(const std::string& path);

enum class FileRead {
  Ok,       // text holds the whole file
  Missing,  // no file (or no folder) at path
  Failed,   // something is at path but it could not be read whole (error says why)
};

// Reads the whole file at path into text. Anything other than a regular file at path (a folder,
// a device, a pipe) is Failed, as is an open or read error other than "no such file" and a file
// of more than maxBytes (read no further than that).
FileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::string& text,
                       std::string* error = nullptr);

}  // namespace cubby
