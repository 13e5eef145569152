// The animator in a ticking World: parameters, transitions (Any, exit time), behaviours' call
// order, playback speed, Play, and the pose written to part transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/PartTransformsTarget.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

// Attaches an Animator built from JSON text to an object, advances a World by hand, and checks the
// states, callbacks, warnings and poses that result. Most fixture tests go through Make to parse
// and attach, then Step to tick frames. The first tick only enters the default state, and playback
// time starts counting on the tick after it. That is why tests that measure time or blends spend
// one Step first. Recorder and Node hook into states: one writes its callbacks to a list owned by
// the test, the other freezes the graph by setting the animator's speed.
constexpr const char* kCharacter = R"({
  "parameters": {"move": false, "sad": false, "win": false},
  "states": [{"name": "Idle", "motion": "idle"}, {"name": "Move", "motion": "walk"},
             {"name": "Sad", "motion": "sad"}, {"name": "Win", "motion": "win"}],
  "transitions": [
    {"from": "Any", "to": "Win", "conditions": ["win"]},
    {"from": "Any", "to": "Sad", "conditions": ["sad", "!win"]},
    {"from": "Idle", "to": "Move", "conditions": ["move"], "duration": 0.2},
    {"from": "Move", "to": "Idle", "conditions": ["!move"]},
    {"from": "Sad", "to": "Idle", "conditions": ["!sad"]}]
})";

// A chain of poseless states, each leaving by exit time, like a behaviour graph.
constexpr const char* kGraph = R"({
  "states": [{"name": "Walk"}, {"name": "Wait"}, {"name": "Turn"}],
  "transitions": [
    {"from": "Walk", "to": "Wait", "exitTime": 1},
    {"from": "Wait", "to": "Turn", "exitTime": 1},
    {"from": "Turn", "to": "Walk", "exitTime": 1}]
})";

// Several recorders can share one list, so the order of its lines is the order of calls across
// behaviours and states. The list is borrowed through a raw pointer and must be alive whenever a
// callback runs.
struct Recorder : StateMachineBehaviour {
  std::vector<std::string>* log;
  std::string tag;
  Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
    log->push_back(tag + " enter " + std::string(s.name));
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s) override {
    log->push_back(tag + " update " + std::string(s.name));
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& s) override {
    log->push_back(tag + " exit " + std::string(s.name));
  }
};

// Holds the graph in its state on entry; released by Next().
struct Node : StateMachineBehaviour {
  // Null until the state is first entered, so Next() may only be called after that.
  Animator* graph = nullptr;
  int entries = 0;
  void OnStateEnter(Animator& a, const AnimatorStateInfo&) override {
    graph = &a;
    ++entries;
    // Speed belongs to the whole animator, so zero stops the state's clock and its exit time is
    // never reached.
    a.SetSpeed(0);
  }
  // At this speed a 0.1 s frame counts as 1000 s, far past an exit time of one cycle, so the next
  // update leaves the state. The speed stays this high until another node sets it to zero.
  void Next() { graph->SetSpeed(10000); }
};

class AnimatorTest : public ::testing::Test {
 protected:
  // Several tests provoke warnings on purpose; this keeps them off stderr while Log::Count still
  // sees them.
  void SetUp() override { Log::SetStderrLevel(LogLevel::Error); }
  Animator* Make(const char* json) {
    return go->AddComponent<Animator>(AnimatorController::Parse(json, "test"));
  }
  void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  // Must stay declared before go, whose initializer uses it: members are initialized in
  // declaration order.
  World world;
  GameObject* go = world.CreateGameObject("hider");
};

TEST_F(AnimatorTest, BoolParametersDriveTransitions) {
  Animator* a = Make(kCharacter);
  EXPECT_EQ(a->currentStateName(), "Idle");
  struct Stage {
    const char* param;
    bool value;
    // The rows run in sequence and parameters keep their values between them. When win goes false,
    // sad is still true, so Any leads to Sad; when sad goes false the state is Idle even though
    // move is still true, because a frame takes one transition. The next row sets move to the
    // value it already has and only gives that transition its frame.
    const char* state;
  } stages[] = {
      {"move", true, "Move"}, {"sad", true, "Sad"},  // Any state reaches Sad from Move
      {"win", true, "Win"},                          // win beats sad
      {"win", false, "Sad"},  {"sad", false, "Idle"},
      {"move", true, "Move"}, {"move", false, "Idle"},
  };
  Step();
  for (const Stage& s : stages) {
    a->SetBool(s.param, s.value);
    EXPECT_EQ(a->GetBool(s.param), s.value);
    Step();
    // The target counts as the current state from the frame its transition starts: Idle to Move
    // blends for 0.2 s, yet one 0.1 s step is enough here.
    EXPECT_TRUE(a->IsInState(s.state))
        << s.param << "=" << s.value << " gave " << a->currentStateName();
  }
}

TEST_F(AnimatorTest, UnknownParameterWarnsOncePerName) {
  Animator* a = Make(kCharacter);
  // The count is shared by the whole process, so only the difference from here means anything.
  int before = Log::Count(LogLevel::Warning);
  a->SetBool("Move", true);  // names are case-sensitive
  a->SetBool("Move", false);
  EXPECT_FALSE(a->GetBool("Move"));
  a->SetBool("jump", true);
  // One warning for "Move", although it is set twice and read once, and one for "jump".
  EXPECT_EQ(Log::Count(LogLevel::Warning) - before, 2);
  Step();
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, BehavioursRunEnterUpdateExitInOrder) {
  std::vector<std::string> log;
  Animator* a = Make(kCharacter);
  a->AddBehaviour("Idle", std::make_unique<Recorder>(&log, "1"));
  a->AddBehaviour("Idle", std::make_unique<Recorder>(&log, "2"));
  a->AddBehaviour("Move", std::make_unique<Recorder>(&log, "m"));
  // Frame 1 enters Idle without updating it; frames 2 and 3 update it. The frame that takes the
  // transition runs both exits and then the enter, with no update for either state, so "m update"
  // comes only from the frame after.
  Step(3);
  a->SetBool("move", true);
  Step(2);
  EXPECT_EQ(log,
            (std::vector<std::string>{
                "1 enter Idle", "2 enter Idle", "1 update Idle", "2 update Idle", "1 update Idle",
                "2 update Idle", "1 exit Idle", "2 exit Idle", "m enter Move", "m update Move"}));
  // The search covers the behaviours of all states and filters by type: two recorders on Idle plus
  // one on Move.
  EXPECT_EQ(a->GetBehaviours<Recorder>().size(), 3u);
  EXPECT_EQ(a->GetBehaviours<Node>().size(), 0u);
}

TEST_F(AnimatorTest, ExitTimeFollowsPlaybackSpeed) {
  struct Case {
    float animatorSpeed;
    float dt;
    int frames;
    // State expected after the given number of frames, the first of which only enters Walk. At
    // speed 2, frames 2 and 3 add 0.5 s each and complete the 1 s cycle, giving Wait. At speed
    // 10000 a frame is worth 100 s, but the surplus is not spent on further transitions: Walk,
    // Wait, Turn on frames 1, 2 and 3.
    const char* expected;
  } cases[] = {
      {1.0f, 0.25f, 3, "Walk"},  // 0.75 of a 1 s cycle
      {1.0f, 0.25f, 5, "Wait"},  // entered Walk on frame 1, cycle ends on frame 5
      {2.0f, 0.25f, 3, "Wait"},     {0.0f, 0.25f, 20, "Walk"},
      {10000.0f, 0.01f, 3, "Turn"},  // one transition per frame
  };
  for (const Case& c : cases) {
    GameObject* g = world.CreateGameObject("unit");
    auto* a = g->AddComponent<Animator>(AnimatorController::Parse(kGraph, "graph"));
    a->SetSpeed(c.animatorSpeed);
    for (int i = 0; i < c.frames; ++i) world.Tick(c.dt);
    EXPECT_EQ(a->currentStateName(), c.expected) << "speed " << c.animatorSpeed;
    // Removes the unit so that later cases tick only their own animator.
    world.DestroyImmediate(g);
  }
}

TEST_F(AnimatorTest, NodesHoldAndReleaseTheGraph) {
  Animator* a = Make(kGraph);
  // The animator takes ownership below; these raw pointers are kept to call Next() and read
  // entries, and are valid only while it keeps the behaviours.
  auto* walk = new Node;
  auto* wait = new Node;
  a->AddBehaviour("Walk", std::unique_ptr<StateMachineBehaviour>(walk));
  a->AddBehaviour("Wait", std::unique_ptr<StateMachineBehaviour>(wait));
  // The first frame enters Walk and its node sets the speed to zero, so the other 29 add no time.
  Step(30);
  EXPECT_TRUE(a->IsInState("Walk")) << "held at speed 0";
  EXPECT_EQ(walk->entries, 1);
  walk->Next();
  Step();
  EXPECT_TRUE(a->IsInState("Wait"));
  EXPECT_EQ(a->speed(), 0.0f) << "the next node holds the graph again";
  wait->Next();
  Step();
  EXPECT_TRUE(a->IsInState("Turn"));  // no node: runs on at speed 10000
  Step();
  EXPECT_TRUE(a->IsInState("Walk"));
  EXPECT_EQ(walk->entries, 2);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndRebindResets) {
  std::vector<std::string> log;
  Animator* a = Make(kCharacter);
  a->AddBehaviour("Win", std::make_unique<Recorder>(&log, "w"));
  Step();
  // Set but not acted on, since no frame runs before Rebind. If Rebind left it true, the Any to
  // Sad transition would fire in the final steps and Idle would be lost.
  a->SetBool("sad", true);
  a->Play("Win", 0.5f);
  EXPECT_TRUE(a->IsInState("Win"));
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
  EXPECT_FALSE(a->IsInTransition());
  // Playing the current state restarts it, with an exit and a fresh enter, instead of being
  // ignored.
  a->Play("Win");
  EXPECT_EQ(log, (std::vector<std::string>{"w enter Win", "w exit Win", "w enter Win"}));

  int before = Log::Count(LogLevel::Warning);
  a->Play("Fly");
  EXPECT_EQ(Log::Count(LogLevel::Warning) - before, 1);
  EXPECT_TRUE(a->IsInState("Win"));

  a->Rebind();
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_FALSE(a->GetBool("sad"));
  Step(3);
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, StateInfoScalesWithStateAndAnimatorSpeed) {
  Animator* a = Make(R"({"states": [{"name": "Run", "motion": "walk", "speed": 2}]})");
  a->SetSpeed(1.5f);
  Step();   // enters
  Step(1);  // 0.1 s x 1.5 x 2 = 0.3 s of a 0.5 s cycle
  AnimatorStateInfo info = a->GetCurrentStateInfo();
  EXPECT_TRUE(info.IsName("Run"));
  EXPECT_EQ(info.motion, "walk");
  // The length is that of the unscaled cycle; the two speeds only change how fast normalizedTime
  // grows, here 0.3 / 0.5 = 0.6.
  EXPECT_FLOAT_EQ(info.length, 0.5f);
  EXPECT_NEAR(info.normalizedTime, 0.6f, 1e-5f);
  // A negative speed is clamped to zero, so playback can't run backwards.
  a->SetSpeed(-3);
  EXPECT_EQ(a->speed(), 0.0f);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
  Animator* a = Make(kGraph);
  Step();
  a->SetEnabled(false);
  Step(30);
  EXPECT_TRUE(a->IsInState("Walk"));
  a->SetEnabled(true);
  // Ten frames of 0.1 s make exactly the one cycle Walk needs. Had enabling entered the state
  // afresh, one frame would go on the entry and only 0.9 s would pass.
  Step(10);
  EXPECT_TRUE(a->IsInState("Wait"));
}

TEST_F(AnimatorTest, PoseMovesPartTransformsFromTheirRest) {
  Transform* body = world.CreateGameObject("Body", go->transform())->transform();
  Transform* hand = world.CreateGameObject("handL", go->transform())->transform();
  Transform* foot = world.CreateGameObject("footR", go->transform())->transform();
  // Placed before the animator writes its first pose, so these positions are the rest that pose
  // offsets are added to.
  body->SetLocalPosition({0, 0.46f, 0});
  hand->SetLocalPosition({-0.38f, 0.38f, 0});
  foot->SetLocalPosition({0.15f, 0.07f, 0});
  Animator* a = Make(kCharacter);
  Step();
  // Idle barely moves anything.
  EXPECT_LT(Vec3::Distance(body->localPosition(), {0, 0.46f, 0}), 0.02f);
  // Play writes the pose to the transforms itself, so no Step is needed before reading them.
  a->Play("Win", 0.5f);  // top of the jump: hands high above rest
  EXPECT_GT(hand->localPosition().y, 0.38f + 0.3f);
  EXPECT_GT(body->localPosition().y, 0.46f + 0.15f);
  a->Play("Move", 0.25f);  // a quarter step: the right foot is behind
  EXPECT_LT(foot->localPosition().z, -0.1f);
  // Offsets are applied to the stored rest and not to the last written position; otherwise the
  // jump and the step would leave the hand displaced.
  a->Play("Idle");
  EXPECT_LT(Vec3::Distance(hand->localPosition(), {-0.38f, 0.38f, 0}), 0.02f);
}

TEST_F(AnimatorTest, TransitionsBlendThePoses) {
  Animator* a = Make(kCharacter);
  Step();
  a->SetBool("move", true);
  Step();  // Idle -> Move over 0.2 s
  EXPECT_TRUE(a->IsInTransition());
  // A copy, taken on the frame the transition starts, when the blend still has no weight on Move.
  BodyPose during = a->pose();
  // Two frames of 0.1 s use up the 0.2 s blend, and the walk has by then played for the same 0.2
  // s.
  Step(2);
  EXPECT_FALSE(a->IsInTransition());
  // Walking swings the feet; halfway into the blend the swing is partial.
  BodyPose walk;
  FindPoseClip("walk")->Sample(static_cast<float>(std::fmod(0.2, 0.5)), walk);
  EXPECT_NEAR(a->pose()[BodyPart::FootL].position.z, walk[BodyPart::FootL].position.z, 1e-4f);
  EXPECT_NEAR(during[BodyPart::FootL].position.z, 0.0f, 1e-4f) << "blend starts from idle";
}

// A body with an arms layer: Walk pumps the arms at half weight, Cheer raises every part,
// Rest overrides nothing; Sad is on the body only.
constexpr const char* kLayered = R"({
  "states": [{"name": "Idle", "motion": "idle"}, {"name": "Walk", "motion": "walk"},
             {"name": "Sad", "motion": "sad"}],
  "layers": [{"name": "Arms", "weight": 0.5, "parts": ["handL", "handR"],
              "states": [{"name": "Rest"}, {"name": "Walk", "motion": "pump"},
                         {"name": "Cheer", "motion": "win"}]}]})";

TEST_F(AnimatorTest, LayerOneOverridesItsPartsByItsWeightAndPlaysOnItsOwn) {
  Animator* a = Make(kLayered);
  // The base counts as layer 0, so one entry under "layers" makes two.
  ASSERT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->currentStateName(1), "Rest") << "the layer's default before the first update";
  Step();
  EXPECT_TRUE(a->IsInState("Idle", 0));
  EXPECT_TRUE(a->IsInState("Rest", 1));
  BodyPose idle;
  // Sampled at zero because the single Step only entered the states.
  FindPoseClip("idle")->Sample(0.0f, idle);
  EXPECT_NEAR(a->pose()[BodyPart::HandL].position.y, idle[BodyPart::HandL].position.y, 1e-5f)
      << "a layer state without a motion leaves the base as it is";

  // Each layer plays by name, and Play applies the pose at once.
  a->Play("Walk", 0, 0.25f);
  a->Play("Walk", 1, 0.25f);
  EXPECT_TRUE(a->IsInState("Walk", 0));
  EXPECT_TRUE(a->IsInState("Walk", 1));
  BodyPose walk, pump;
  // Normalized time 0.25 of a 0.5 s cycle is 0.125 s; the later step of 0.1 s brings it to 0.225
  // s.
  FindPoseClip("walk")->Sample(0.125f, walk);
  FindPoseClip("pump")->Sample(0.125f, pump);
  for (BodyPart hand : {BodyPart::HandL, BodyPart::HandR}) {
    const Vec3 want = Vec3::Lerp(walk[hand].position, pump[hand].position, 0.5f);
    EXPECT_LT(Vec3::Distance(a->pose()[hand].position, want), 1e-4f) << BodyPartName(hand);
  }
  for (BodyPart part : {BodyPart::Body, BodyPart::Head, BodyPart::FootL, BodyPart::FootR})
    EXPECT_LT(Vec3::Distance(a->pose()[part].position, walk[part].position), 1e-5f)
        << BodyPartName(part) << " is outside the layer's parts";

  // Layer 1's time runs with the animator's.
  Step(1, 0.1f);
  FindPoseClip("walk")->Sample(0.225f, walk);
  FindPoseClip("pump")->Sample(0.225f, pump);
  EXPECT_NEAR(a->pose()[BodyPart::HandR].position.z,
              0.5f * (walk[BodyPart::HandR].position.z + pump[BodyPart::HandR].position.z), 1e-4f);

  // Playing the base leaves layer 1 where it is; an unknown state or layer changes nothing.
  a->Play("Sad");
  EXPECT_TRUE(a->IsInState("Walk", 1));
  int before = Log::Count(LogLevel::Warning);
  // Sad exists on the base only and layer 2 is past the last index, so each call warns once and
  // leaves both layers alone.
  a->Play("Sad", 1);
  a->Play("Walk", 2);
  EXPECT_EQ(Log::Count(LogLevel::Warning) - before, 2);
  EXPECT_TRUE(a->IsInState("Walk", 1));
  EXPECT_TRUE(a->IsInState("Sad", 0));
  EXPECT_EQ(a->currentStateName(2), "");

  // Rebind takes layer 1 back to its default too.
  a->Play("Cheer", 1);
  a->Rebind();
  Step();
  EXPECT_TRUE(a->IsInState("Rest", 1));
}

TEST(PartTransformsTarget, FindsTheNearestPartsAndScalesOffsets) {
  World world;
  Transform* root = world.CreateGameObject("seeker")->transform();
  Transform* body = world.CreateGameObject("body", root)->transform();
  Transform* prop = world.CreateGameObject("prop", body)->transform();
  // Two transforms qualify as the right hand, since names match without regard to case and "armR"
  // is accepted too. This one is created first but lies deeper, so the direct child of the root
  // wins and the count is two: body and one hand.
  Transform* deepHand = world.CreateGameObject("HANDR", prop)->transform();
  Transform* hand = world.CreateGameObject("armR", root)->transform();
  hand->SetLocalScale({2, 2, 2});
  PartTransformsTarget target(root, 1.5f);
  EXPECT_EQ(target.partCount(), 2);
  BodyPose pose;
  pose[BodyPart::HandR].position = {0, 0.2f, 0};
  pose[BodyPart::HandR].scale = {0.5f, 1, 1};
  target.ApplyPose(pose);
  // The offset is multiplied by the target's factor: 0.2 x 1.5 = 0.3.
  EXPECT_NEAR(hand->localPosition().y, 0.3f, 1e-6f);
  // Pose scale multiplies the rest scale per axis, 2 x 0.5 = 1 on x, and the 1.5 factor does not
  // touch it.
  EXPECT_EQ(hand->localScale(), (Vec3{1, 2, 2}));
  EXPECT_EQ(deepHand->localPosition(), Vec3{});
  world.DestroyImmediate(hand->gameObject());
  target.ApplyPose(pose);  // a destroyed part is skipped
}

}  // namespace
}  // namespace cubby
