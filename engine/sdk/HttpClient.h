// One blocking HTTP(S) or file: request through libcurl, bounded in time and size. Called from
// the clients' worker threads, never from the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace cubby::sdk {

struct HttpRequest {
  std::string url;
  std::string method = "GET";  // "GET" or "POST"
  std::string body;            // POST only
  std::vector<std::string> headers;  // "Name: value"
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  size_t maxResponseBytes = size_t{1} << 20;
  // Set from another thread to abandon the transfer (checked a few times a second by curl).
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  bool transferred = false;  // a complete answer arrived (any status)
  long status = 0;           // HTTP status; 0 for file: and for failures
  std::string body;
  std::string error;  // why the transfer failed (no secret: the address is never included)
};

// Only http:, https: and file: addresses are accepted (checked here and enforced in curl for
// redirects too). TLS peers and host names are verified. A body over maxResponseBytes ends the
// transfer as an error.
HttpResponse Perform(const HttpRequest& request);

// True for an address Perform accepts ("http://", "https://", "file:" in any case).
bool IsAllowedAddress(const std::string& url);

}  // namespace cubby::sdk
