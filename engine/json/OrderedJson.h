// Compact JSON text whose object keys keep the order they were added in, for stored records
// whose key order is part of their form.
#pragma once

#include <string>

#include "engine/json/Json.h"

namespace cubby {

// Serialises value with no whitespace between tokens and every object's keys in insertion order.
// Text is written as UTF-8 (not \u escapes); invalid UTF-8 in a string is replaced by U+FFFD
// rather than thrown on, so a record can always be written.
std::string DumpCompactOrdered(const OrderedJson& value);

}  // namespace cubby
