// Compact serialisation of insertion-ordered JSON.
#include "engine/json/OrderedJson.h"

namespace cubby {

std::string DumpCompactOrdered(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace cubby
