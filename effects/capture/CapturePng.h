// Writing a captured image as a PNG file that is there whole or not at all.
#pragma once

#include <string>

namespace cubby {
struct Image;
}

namespace cubby::effects {

// Encodes image as PNG and writes it to path through a synced temporary file of this process
// (path + ".tmp-<pid>") renamed over path, so a full disk, a kill or a missing permission leaves
// either the previous file or the new one, never part of one, and no temporary file behind. On
// failure (an empty image, a missing folder, no room, no permission) it logs one warning naming
// the path and the reason and returns false; the caller's frame goes on. Every attempt writes
// "capture" {path, ok} to the event log.
bool WriteCapturePng(const std::string& path, const Image& image);

// For a capture that failed before there was an image to write (no camera, no graphics device, a
// target the device cannot make): one warning naming the path and the reason, and "capture"
// {path, ok: false}. Returns false.
bool ReportCaptureFailure(const std::string& what, const std::string& path,
                          const std::string& reason);

}  // namespace cubby::effects
