// Looking up a part-built model's parts.
#include "engine/render/CharacterModel.h"

namespace cubby {

int CharacterModel::Find(std::string_view name) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace cubby
