// The atomic PNG write of the capture tools and its event.
#include "effects/capture/CapturePng.h"

#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Image.h"

namespace cubby::effects {

// Gives the capture tools one way to finish: both functions log a warning on failure, emit one
// "capture" event and return the outcome, so a caller can return their result directly.
// WriteCapturePng handles an image that was read back, ReportCaptureFailure an attempt that ended
// earlier.
bool WriteCapturePng(const std::string& path, const Image& image) {
  std::vector<uint8_t> bytes = EncodePng(image);
  bool ok = false;
  if (bytes.empty()) {
    Log::Warning("Capture '" + path + "' not written: the image is empty");
  } else {
    std::string error;
    // The length is passed explicitly because PNG data contains zero bytes.
    ok = WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
    if (!ok) Log::Warning("Capture '" + path + "' not written (" + error + "); the game goes on");
  }
  EventLog::Emit("capture", Json{{"path", path}, {"ok", ok}});
  return ok;
}

bool ReportCaptureFailure(const std::string& what, const std::string& path,
                          const std::string& reason) {
  Log::Warning(what + ": '" + path + "' not written (" + reason + ")");
  EventLog::Emit("capture", Json{{"path", path}, {"ok", false}});
  return false;
}

}  // namespace cubby::effects
