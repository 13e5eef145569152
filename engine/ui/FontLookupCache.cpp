// The stored fontconfig lookup: its text, the stamp of the font configuration it depends on and
// the checks a stored lookup must pass before it is used.
#include "engine/ui/FontLookupCache.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "engine/json/Json.h"

namespace cubby {

namespace {

std::string Env(const char* name) {
  // An unset variable gives a null pointer, which a std::string must not be built from; unset and
  // empty therefore look the same to callers.
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The user folder under an XDG variable, or under $HOME with the usual default.
std::string UserFolder(const char* xdgVariable, const char* homeDefault, const char* leaf) {
  std::string base = Env(xdgVariable);
  // A relative XDG value is ignored, as the XDG convention asks, and the folder under HOME is
  // used.
  if (base.empty() || base[0] != '/') {
    const std::string home = Env("HOME");
    // Without HOME there is no folder to name; StampOf adds nothing for an empty path.
    if (home.empty()) return {};
    base = home + "/" + homeDefault;
  }
  return base + "/" + leaf;
}

int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// "path=mtime/size" for what is at path, "path=-" when nothing is.
std::string StampOf(const std::string& path) {
  struct stat st {};
  if (path.empty()) return {};
  // A missing path still leaves a line, so creating it later changes the stamp.
  if (::stat(path.c_str(), &st) != 0) return path + "=-\n";
  return path + "=" + std::to_string(Nanoseconds(st.st_mtim)) + "/" + std::to_string(st.st_size) +
         "\n";
}

struct FileIdentity {
  int64_t device = 0, inode = 0, size = 0, mtime = 0;
};

// stat follows symbolic links, so this identifies the file a link leads to; folders and devices
// give nothing.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino),
                      static_cast<int64_t>(st.st_size), Nanoseconds(st.st_mtim)};
}

// Leaves out alone when the key is absent or its value is not an integer, so 3.0 or a quoted
// number is refused.
bool Int64Field(const Json& j, const char* key, int64_t& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  out = it->get<int64_t>();
  return true;
}

// The function-local static is built on first use, so it does not depend on the order in which
// other globals are initialised. The setter and getter below share it.
std::string& CacheFile() {
  static std::string path;
  return path;
}

}  // namespace

void SetFontLookupCacheFile(std::string path) { CacheFile() = std::move(path); }
const std::string& FontLookupCacheFile() { return CacheFile(); }

std::string FontConfigurationStamp() {
  // Each value is stored with its variable's name, so moving a value from one variable to another
  // also changes the stamp.
  std::string stamp = "FONTCONFIG_FILE=" + Env("FONTCONFIG_FILE") + "\n" +
                      "FONTCONFIG_PATH=" + Env("FONTCONFIG_PATH") + "\n" +
                      "FONTCONFIG_SYSROOT=" + Env("FONTCONFIG_SYSROOT") + "\n";
  const std::string userConfig = UserFolder("XDG_CONFIG_HOME", ".config", "fontconfig");
  const std::string home = Env("HOME");
  for (const std::string& path :
       {std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/conf.d"),
        std::string("/etc/fonts/local.conf"), userConfig, userConfig + "/fonts.conf",
        userConfig + "/conf.d", std::string("/var/cache/fontconfig"),
        UserFolder("XDG_CACHE_HOME", ".cache", "fontconfig"), std::string("/usr/share/fonts"),
        std::string("/usr/local/share/fonts"), UserFolder("XDG_DATA_HOME", ".local/share", "fonts"),
        home.empty() ? std::string() : home + "/.fonts"})
    stamp += StampOf(path);
  return stamp;
}

std::string FontLookupText(std::string_view pattern, std::string_view stamp,
                           const FontLookup& lookup) {
  const std::optional<FileIdentity> id = IdentityOf(lookup.file);
  // Refuses the same non-absolute paths as ReadFontLookup, so no text is made that could not be
  // read back.
  if (!id || lookup.file.empty() || lookup.file[0] != '/') return {};
  Json j = {{"pattern", std::string(pattern)},
            {"stamp", std::string(stamp)},
            {"file", lookup.file},
            {"face", lookup.face},
            {"device", id->device},
            {"inode", id->inode},
            {"size", id->size},
            {"mtime", id->mtime}};
  return DumpCompact(j) + "\n";
}

std::optional<FontLookup> ReadFontLookup(std::string_view text, std::string_view pattern,
                                         std::string_view stamp) {
  // Tested before parsing, so an oversized text costs no parsing work.
  if (text.size() > kMaxFontLookupBytes) return std::nullopt;
  Json j;
  if (!ParseJson(text, j, nullptr, 4) || !j.is_object()) return std::nullopt;
  // The pointers returned lead into j, so j must stay alive and unchanged while they are used.
  auto str = [&](const char* key) -> const std::string* {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
  };
  const std::string* storedPattern = str("pattern");
  const std::string* storedStamp = str("stamp");
  const std::string* file = str("file");
  // A path with an embedded zero byte is refused because stat takes a C string and would examine
  // only the part before it.
  if (!storedPattern || *storedPattern != pattern || !storedStamp || *storedStamp != stamp ||
      !file || file->empty() || (*file)[0] != '/' || file->find('\0') != std::string::npos)
    return std::nullopt;
  FileIdentity stored;
  // Read as 64 bits and limited to 0xffff, so the cast to int at the end cannot lose anything.
  int64_t face = -1;
  if (!Int64Field(j, "face", face) || face < 0 || face > 0xffff ||
      !Int64Field(j, "device", stored.device) || !Int64Field(j, "inode", stored.inode) ||
      !Int64Field(j, "size", stored.size) || !Int64Field(j, "mtime", stored.mtime))
    return std::nullopt;
  // Examined afresh at each read: a font replaced by renaming a new file over it normally has
  // another inode, so the stored lookup no longer counts even if the size is equal.
  const std::optional<FileIdentity> now = IdentityOf(*file);
  if (!now || now->device != stored.device || now->inode != stored.inode ||
      now->size != stored.size || now->mtime != stored.mtime)
    return std::nullopt;
  return FontLookup{*file, static_cast<int>(face)};
}

}  // namespace cubby
