// Private detail of Settings: the table of known settings and the check of a settings document
// against it.
#pragma once

#include "engine/json/Json.h"
#include "engine/json/JsonReader.h"

namespace cubby::settings_detail {

// Checks doc against the known settings. Each key the program does not read is warned about
// (and left in place: it is harmless); each known value of the wrong type or out of range is
// warned about and removed, so the value of below (the layers under doc) or the built-in
// default stays in force. Warnings go to reader, which labels them with the file.
void Validate(Json& doc, const Json& below, JsonReader& reader);

}  // namespace cubby::settings_detail
