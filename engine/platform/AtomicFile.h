// Whole-file replacement that a crash cannot leave half-written.
#pragma once

#include <string>
#include <string_view>

namespace cubby {

// Writes text to path through path + ".tmp": write, flush, fsync, rename over path, fsync the
// folder. A crash or kill at any moment leaves path holding either its previous or the new
// content whole. Returns false and sets error when a step fails; path is then untouched and the
// temporary file removed. Callers: PreferenceStore::Save, Device's id file.
bool WriteFileAtomically(const std::string& path, std::string_view text,
                         std::string* error = nullptr);

}  // namespace cubby
