#include "engine/sdk/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/platform/DynamicLibrary.h"

namespace cubby::sdk {

namespace {

// libcurl's entry points, loaded with the system's dynamic loader on the first request rather
// than linked: curl and the TLS, Kerberos, LDAP and compression libraries under it are about
// thirty libraries that a run making no request (every headless run, any run before its first
// request) would otherwise map and relocate at start-up.
struct Curl {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& out, std::string& error) {
  return dynlib::Resolve(library, "libcurl", name, out, error);
}

// Loads libcurl and runs its global set-up once for the process (from whichever worker thread
// asks first); null with the reason in *error when it cannot be loaded.
const Curl* LoadCurl(std::string* error) {
  static std::once_flag once;
  static const Curl* loaded = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    void* lib = dynlib::OpenFirst("libcurl", {"libcurl.so.4", "libcurl.so"}, failure);
    if (!lib) return;
    // Kept for the life of the process, as curl's global state must be.
    static Curl api{};
    std::string& e = failure;
    if (!(Resolve(lib, "curl_global_init", api.global_init, e) &&
          Resolve(lib, "curl_easy_init", api.easy_init, e) &&
          Resolve(lib, "curl_easy_setopt", api.easy_setopt, e) &&
          Resolve(lib, "curl_easy_perform", api.easy_perform, e) &&
          Resolve(lib, "curl_easy_getinfo", api.easy_getinfo, e) &&
          Resolve(lib, "curl_easy_strerror", api.easy_strerror, e) &&
          Resolve(lib, "curl_easy_cleanup", api.easy_cleanup, e) &&
          Resolve(lib, "curl_slist_append", api.slist_append, e) &&
          Resolve(lib, "curl_slist_free_all", api.slist_free_all, e)))
      return;
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "libcurl could not start";
      return;
    }
    loaded = &api;
  });
  if (!loaded && error) *error = failure;
  return loaded;
}

struct Sink {
  std::string* body;
  size_t max;
  bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->body->size() + n > sink->max) {
    sink->overflow = true;
    return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
  }
  sink->body->append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsAllowedAddress(const std::string& url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
         StartsWithNoCase(url, "file:");
}

HttpResponse Perform(const HttpRequest& request) {
  HttpResponse out;
  if (!IsAllowedAddress(request.url)) {
    out.error = "the address is not http:, https: or file:";
    return out;
  }
  const Curl* c = LoadCurl(&out.error);
  if (!c) return out;
  CURL* curl = c->easy_init();
  if (!curl) {
    out.error = "curl could not start";
    return out;
  }
  Sink sink{&out.body, request.maxResponseBytes};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  c->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  c->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  c->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  c->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  c->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  c->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  c->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  c->easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  c->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                 static_cast<curl_off_t>(request.maxResponseBytes));
  c->easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  c->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  c->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  c->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  c->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  c->easy_setopt(curl, CURLOPT_XFERINFODATA, request.cancel);
  c->easy_setopt(curl, CURLOPT_USERAGENT, "cubby");
  curl_slist* headers = nullptr;
  for (const std::string& h : request.headers) headers = c->slist_append(headers, h.c_str());
  if (headers) c->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    c->easy_setopt(curl, CURLOPT_POST, 1L);
    c->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    c->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  CURLcode rc = c->easy_perform(curl);
  if (rc == CURLE_OK) {
    out.transferred = true;
    c->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
  } else if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
    out.error = "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes";
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    out.error = "timed out";
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    out.error = "cancelled";
  } else {
    // curl's messages can carry the host name but not the path or query (where keys go).
    out.error = c->easy_strerror(rc);
  }
  if (!out.transferred) out.body.clear();
  if (headers) c->slist_free_all(headers);
  c->easy_cleanup(curl);
  return out;
}

}  // namespace cubby::sdk
