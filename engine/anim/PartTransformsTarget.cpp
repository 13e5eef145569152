// Binding body parts to child transforms by name and posing them from their rest placement.
#include "engine/anim/PartTransformsTarget.h"

#include <deque>

#include "engine/scene/GameObject.h"

namespace cubby {

PartTransformsTarget::PartTransformsTarget(Transform* root, float size) : size_(size) {
  if (!root) return;
  // Breadth first, so the nearest part of a name wins over one deeper in an attached prop.
  std::deque<Transform*> open(root->children().begin(), root->children().end());
  while (!open.empty()) {
    Transform* t = open.front();
    open.pop_front();
    if (auto part = BodyPartFromName(t->gameObject()->name())) {
      Part& p = parts_[static_cast<size_t>(*part)];
      if (!p.transform) p = {t, t->localPosition(), t->localRotation(), t->localScale()};
    }
    for (Transform* c : t->children()) open.push_back(c);
  }
}

void PartTransformsTarget::ApplyPose(const BodyPose& pose) {
  for (size_t i = 0; i < parts_.size(); ++i) {
    Part& p = parts_[i];
    Transform* t = p.transform.Get();
    if (!t) continue;
    const PartOffset& o = pose.parts[i];
    t->SetLocalPosition(p.position + o.position * size_);
    t->SetLocalRotation(o.rotation * p.rotation);
    t->SetLocalScale(Vec3::Scale(p.scale, o.scale));
  }
}

int PartTransformsTarget::partCount() const {
  int n = 0;
  for (const Part& p : parts_)
    if (p.transform) ++n;
  return n;
}

}  // namespace cubby
