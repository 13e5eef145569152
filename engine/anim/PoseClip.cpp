// The built-in procedural clips. Offsets are for a character 1 m tall; targets scale them.
#include "engine/anim/PoseClip.h"

#include <cctype>
#include <cmath>
#include <string>

namespace cubby {

namespace {

float Wave(float time, float length, float phase = 0.0f) {
  return std::sin(2.0f * kPi * time / length + phase);
}

// Slow breathing: the body rises and swells a little, the hands follow.
class IdleClip final : public PoseClip {
 public:
  float length() const override { return 2.4f; }
  void Sample(float t, BodyPose& p) const override {
    p = {};
    float b = Wave(t, length());
    p[BodyPart::Body].position = {0, 0.012f * b, 0};
    p[BodyPart::Body].scale = {1 - 0.015f * b, 1 + 0.03f * b, 1 - 0.015f * b};
    p[BodyPart::Head].position = {0, 0.02f * b, 0};
    float h = 0.012f * Wave(t, length(), 0.6f);
    p[BodyPart::HandL].position = {0, h, 0};
    p[BodyPart::HandR].position = {0, h, 0};
  }
};

// Two steps per cycle: the body bounces and rolls, feet swing and lift in turn, hands swing
// against the feet.
class WalkClip final : public PoseClip {
 public:
  float length() const override { return 0.5f; }
  void Sample(float t, BodyPose& p) const override {
    p = {};
    float s = Wave(t, length());
    float bounce = 0.05f * std::fabs(s);
    p[BodyPart::Body].position = {0, bounce, 0};
    p[BodyPart::Body].rotation = Quat::Euler(3.0f, 0, 4.0f * s);
    p[BodyPart::Head].position = {0, bounce, 0};
    p[BodyPart::FootL].position = {0, 0.05f * std::fmax(0.0f, s), 0.12f * s};
    p[BodyPart::FootR].position = {0, 0.05f * std::fmax(0.0f, -s), -0.12f * s};
    p[BodyPart::FootL].rotation = Quat::Euler(-20.0f * s, 0, 0);
    p[BodyPart::FootR].rotation = Quat::Euler(20.0f * s, 0, 0);
    p[BodyPart::HandL].position = {0, bounce, -0.1f * s};
    p[BodyPart::HandR].position = {0, bounce, 0.1f * s};
  }
};

// Running with the arms pumping: the hands held up at the chest swing far forward and back,
// against the feet and in step with the walk (the same cycle), for an arms layer over it.
class PumpClip final : public PoseClip {
 public:
  float length() const override { return 0.5f; }
  void Sample(float t, BodyPose& p) const override {
    p = {};
    float s = Wave(t, length());
    float bounce = 0.05f * std::fabs(s);
    p[BodyPart::HandL].position = {0.03f, 0.14f + bounce, -0.22f * s};
    p[BodyPart::HandR].position = {-0.03f, 0.14f + bounce, 0.22f * s};
    p[BodyPart::HandL].rotation = Quat::Euler(40.0f * s, 0, 0);
    p[BodyPart::HandR].rotation = Quat::Euler(-40.0f * s, 0, 0);
  }
};

// Caught: slumped and leaning forward, head down, hands hanging, a slow side-to-side sway.
class SadClip final : public PoseClip {
 public:
  float length() const override { return 3.0f; }
  void Sample(float t, BodyPose& p) const override {
    p = {};
    float sway = Wave(t, length());
    p[BodyPart::Body].position = {0, -0.05f, 0};
    p[BodyPart::Body].rotation = Quat::Euler(14.0f, 0, 5.0f * sway);
    p[BodyPart::Body].scale = {1.03f, 0.95f, 1.03f};
    p[BodyPart::Head].position = {0, -0.08f, 0.04f};
    p[BodyPart::Head].rotation = Quat::Euler(25.0f, 0, 5.0f * sway);
    for (BodyPart h : {BodyPart::HandL, BodyPart::HandR})
      p[h].position = {0.01f * sway, -0.12f, 0.05f};
  }
};

// Jumping for joy with both arms up, squashing a little on each landing.
class WinClip final : public PoseClip {
 public:
  float length() const override { return 0.6f; }
  void Sample(float t, BodyPose& p) const override {
    p = {};
    float up = std::fabs(std::sin(kPi * t / length()));
    float jump = 0.22f * up;
    float squash = 0.06f * (1.0f - up);
    p[BodyPart::Body].position = {0, jump, 0};
    p[BodyPart::Body].scale = {1 + squash * 0.5f, 1 - squash, 1 + squash * 0.5f};
    p[BodyPart::Head].position = {0, jump, 0};
    p[BodyPart::HandL].position = {-0.06f, jump + 0.35f, 0};
    p[BodyPart::HandR].position = {0.06f, jump + 0.35f, 0};
    p[BodyPart::FootL].position = {0, jump, 0};
    p[BodyPart::FootR].position = {0, jump, 0};
  }
};

// Falling onto the back over the clip, then lying still.
class DiedClip final : public PoseClip {
 public:
  float length() const override { return 0.6f; }
  void Sample(float t, BodyPose& p) const override {
    p = {};
    float k = Clamp01(t / length());
    k = 1 - (1 - k) * (1 - k);
    p[BodyPart::Body].position = {0, -0.25f * k, -0.2f * k};
    p[BodyPart::Body].rotation = Quat::Euler(-80.0f * k, 0, 0);
    p[BodyPart::Head].position = {0, -0.5f * k, -0.45f * k};
    p[BodyPart::Head].rotation = Quat::Euler(-80.0f * k, 0, 0);
    for (BodyPart h : {BodyPart::HandL, BodyPart::HandR})
      p[h].position = {0, -0.3f * k, -0.25f * k};
    for (BodyPart f : {BodyPart::FootL, BodyPart::FootR}) p[f].position = {0, 0.05f * k, 0.1f * k};
  }
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::shared_ptr<const PoseClip> FindPoseClip(std::string_view name) {
  static const auto idle = std::make_shared<IdleClip>();
  static const auto walk = std::make_shared<WalkClip>();
  static const auto sad = std::make_shared<SadClip>();
  static const auto win = std::make_shared<WinClip>();
  static const auto died = std::make_shared<DiedClip>();
  static const auto pump = std::make_shared<PumpClip>();
  std::string n = Lower(name);
  if (n == "idle") return idle;
  if (n == "walk") return walk;
  if (n == "sad" || n == "caught") return sad;
  if (n == "win") return win;
  if (n == "died") return died;
  if (n == "pump") return pump;
  return nullptr;
}

std::vector<std::string_view> PoseClipNames() { return {"idle", "walk", "sad", "win", "died", "pump"}; }

}  // namespace cubby
