// The hider: the rescue test with its distance, flags and order, the state operations' animation
// parameters and events, and the render and physics layer switches.
#include <gtest/gtest.h>

#include <vector>

#include "effects/small/CageEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "tests/game/characters/CharacterFixture.h"

namespace cubby::game {
namespace {

using HiderTest = CharacterFixture;

// The reach is exclusive: at exactly 0.3 the mate stays caught, while at 0.2999 a single frame
// frees it. The four cases reuse one pair of hiders, so each has to leave the caught one released
// for the next.
TEST_F(HiderTest, RescueNeedsToBeStrictlyCloserThanRescueDistance) {
  struct Case {
    float distance;
    bool freed;
  } cases[] = {{0.3f, false}, {0.2999f, true}, {0.05f, true}, {0.31f, false}};
  StartAll();
  Hider& rescuer = *hider(0);
  Hider& caught = *hider(1);
  for (const Case& c : cases) {
    // At the origin, so that the distance is the offset exactly.
    Place(rescuer, {0, 0, 0});
    Place(caught, {0, 0, c.distance});
    caught.GetCaught();
    std::vector<std::pair<Hider*, Hider*>> released;
    // Declared after the vector, so it is destroyed first and its handler never outlives the list
    // it writes to.
    Subscription s = caught.OnGetReleased.Subscribe(
        [&](Hider& subject, Hider& freed) { released.emplace_back(&subject, &freed); });
    Frame();
    EXPECT_EQ(caught.state == Hider::State::Caught, !c.freed) << "distance " << c.distance;
    if (c.freed) {
      // An ASSERT, because the next two lines index the first entry and an empty list would be
      // read out of bounds.
      ASSERT_EQ(released.size(), 1u) << "distance " << c.distance;
      EXPECT_EQ(released[0].first, &rescuer) << "the rescuer is the subject";
      EXPECT_EQ(released[0].second, &caught);
    } else {
      EXPECT_TRUE(released.empty()) << "distance " << c.distance;
    }
    // Comes after the checks, so that nothing this direct call raises can count towards them.
    caught.GetReleased(caught);  // reset for the next case
  }
}

// Who may free a caught hider standing right next to it.
TEST_F(HiderTest, OnlyAFreePlayingRescuerAllowedToRescueFreesAMateThatMayBeFreed) {
  // Each row after the first changes exactly one condition of the successful rescue, so a failing
  // row points at the rule that broke. A new condition should get its own row in the same way.
  struct Case {
    const char* what;
    bool rescuerCaught, rescuerPlaying, canRescueOthers, canBeRescued, freed;
  } cases[] = {
      {"a free, playing hider", false, true, true, true, true},
      {"a caught hider", true, true, true, true, false},
      {"Seek mode (canRescueOthers = false)", false, true, false, true, false},
      {"the caught player's hider (canBeRescued = false)", false, true, true, false, false},
      {"after StopGame", false, false, true, true, false},
  };
  for (const Case& c : cases) {
    // Started again for each case, since a case may stop the rescuer.
    StartAll();
    Hider& rescuer = *hider(2);
    Hider& caught = *hider(3);
    // The two stand 0.1 apart, well inside the 0.3 reach, so distance cannot be the reason a
    // rescue fails here.
    Place(rescuer, {0, 0, 70});
    Place(caught, {0.1f, 0, 70});
    rescuer.canRescueOthers = c.canRescueOthers;
    caught.canBeRescued = c.canBeRescued;
    if (!c.rescuerPlaying) rescuer.StopGame();
    if (c.rescuerCaught) rescuer.GetCaught();
    caught.GetCaught();
    // One frame is enough for a rescue; the two extra ones would expose a refused rescue that
    // merely comes late.
    for (int f = 0; f < 3; ++f) Frame();
    EXPECT_EQ(caught.state != Hider::State::Caught, c.freed) << c.what;
    EXPECT_EQ(rescuer.state == Hider::State::Caught, c.rescuerCaught)
        << c.what << ": nobody frees the rescuer, nor does it free itself";
    // Puts back the states and flags, because the next case uses the same two hiders.
    rescuer.GetReleased(rescuer);
    caught.GetReleased(caught);
    rescuer.canRescueOthers = true;
    caught.canBeRescued = true;
  }
}

// No mate is placed here, so the test relies on the fixture's starting positions being more than
// 0.3 away from hider 4.
TEST_F(HiderTest, ACaughtHiderAloneStaysCaught) {
  StartAll();
  hider(4)->GetCaught();
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(hider(4)->state, Hider::State::Caught);
}

// The mates stand 0.2 to either side of the rescuer and so 0.4 from each other. Only the hider in
// the middle has both within reach.
TEST_F(HiderTest, TwoMatesInReachAreFreedInOneFrameWithTheParticlesPlayedForEach) {
  StartAll();
  Hider& rescuer = *hider(0);
  Place(rescuer, {0, 0, 50});
  Place(*hider(1), {0.2f, 0, 50});
  Place(*hider(2), {-0.2f, 0, 50});
  hider(1)->GetCaught();
  hider(2)->GetCaught();
  ParticleSystem& burst = *rescuer.particleRewardRescue;
  // A burst that was already playing would be counted as a play at the first release.
  ASSERT_FALSE(burst.isPlaying());
  // Each release handler takes note of whether the burst was played since the last one and
  // stops it again, so the count is the number of plays.
  int plays = 0;
  std::vector<Hider*> order;
  auto onRelease = [&](Hider&, Hider& freed) {
    order.push_back(&freed);
    plays += burst.isPlaying() ? 1 : 0;
    burst.Stop();
  };
  Subscription a = hider(1)->OnGetReleased.Subscribe(onRelease);
  Subscription b = hider(2)->OnGetReleased.Subscribe(onRelease);
  Frame();
  // Catches a play that comes after the last release event. If the burst is played before each
  // event the sum is 1 + 1 + 0, if after it 0 + 1 + 1, so the total is 2 whichever order the
  // rescue uses.
  plays += burst.isPlaying() ? 1 : 0;
  EXPECT_EQ(order, (std::vector<Hider*>{hider(1), hider(2)})) << "freed in list order";
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(hider(1)->state, Hider::State::Idle);
  EXPECT_EQ(hider(2)->state, Hider::State::Idle);
}

TEST_F(HiderTest, StateOperationsSetTheirAnimationParameters) {
  Hider& h = *hider(0);
  Animator& anim = *h.animator;
  // The steps run on one hider and build on each other, so their order matters. The flags are the
  // full expected values after a step, not just its changes: the last row still has "win" on
  // because going idle clears "move" but leaves "win". No frame runs in between, so the checks see
  // what the operation itself sets.
  struct Step {
    // A plain function pointer, which lambdas without captures convert to. It gives GetReleased,
    // which needs a rescuer, the same shape as the operations without arguments.
    void (*op)(Hider&);
    Hider::State state;
    bool move, sad, win;
  } steps[] = {
      {[](Hider& x) { x.ToMoveState(); }, Hider::State::Move, true, false, false},
      {[](Hider& x) { x.GetCaught(); }, Hider::State::Caught, true, true, false},
      // A hider caught while walking still has "move" on once freed.
      {[](Hider& x) { x.GetReleased(x); }, Hider::State::Idle, true, false, false},
      {[](Hider& x) { x.ToIdleState(); }, Hider::State::Idle, false, false, false},
      {[](Hider& x) { x.ToWinState(); }, Hider::State::Win, false, false, true},
      {[](Hider& x) { x.ToIdleState(); }, Hider::State::Idle, false, false, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    s.op(h);
    EXPECT_EQ(h.state, s.state) << "step " << i;
    EXPECT_EQ(anim.GetBool("move"), s.move) << "step " << i;
    EXPECT_EQ(anim.GetBool("sad"), s.sad) << "step " << i;
    EXPECT_EQ(anim.GetBool("win"), s.win) << "step " << i;
    ++i;
  }
}

TEST_F(HiderTest, CatchAndReleaseShowAndHideTheCageAndRaiseTheirEvents) {
  Hider& h = *hider(0);
  std::vector<std::string> calls;
  Subscription first = h.OnGetCaught.Subscribe([&](Hider& x) {
    EXPECT_EQ(&x, &h);
    calls.push_back("first");
  });
  Subscription second = h.OnGetCaught.Subscribe([&](Hider&) { calls.push_back("second"); });
  h.GetCaught();
  // Comparing the whole list checks the order and also that each handler ran just once.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "in subscription order";
  EXPECT_TRUE(h.cageEffect->cageMeshObject->activeSelf());
  h.GetReleased(*hider(1));
  EXPECT_FALSE(h.cageEffect->cageMeshObject->activeSelf());
}

TEST_F(HiderTest, StartAndStopGameTakeTheManagersListAndRaiseTheirEvents) {
  Hider& h = *hider(0);
  EXPECT_FALSE(h.hiders.bound());
  int started = 0, stopped = 0;
  Subscription a = h.OnStartGame.Subscribe([&] { ++started; });
  Subscription b = h.OnStopGame.Subscribe([&] { ++stopped; });
  h.StartGame();
  EXPECT_TRUE(h.IsPlaying());
  // Compares addresses, not contents: the hider refers to the manager's own list, so later changes
  // to that list are seen by the hider too.
  EXPECT_EQ(&h.hiders.list(), &manager->hiders);
  EXPECT_EQ(h.seeker.Get(), &seeker());
  EXPECT_EQ(h.layerInvisible, Layer::Invisible);
  EXPECT_EQ(h.layerDefault, Layer::Default);
  h.StopGame();
  EXPECT_FALSE(h.IsPlaying());
  // Read after both calls, so this also shows that stopping does not raise the start event again.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(stopped, 1);
}

TEST_F(HiderTest, SetVisibleToSeekerSwitchesOnlyTheListedObjects) {
  Hider& h = *hider(0);
  h.StartGame();
  ASSERT_FALSE(h.seekerInvisibleObjects.empty());
  GameObject& body = *h.seekerInvisibleObjects[0];
  EXPECT_NE(body.GetComponent<CharacterRenderer>(), nullptr) << "the first carries the renderer";
  // Whatever layer it had before, true puts it back on Default.
  body.SetLayer(Layer::Water);
  // Water is a layer that neither call uses, so a switch that also went down to the children would
  // show on this object.
  GameObject* child = world.CreateGameObject("Hat", body.transform());
  child->SetLayer(Layer::Water);
  h.SetVisibleToSeeker(false);
  EXPECT_EQ(body.layer(), Layer::Invisible);
  h.SetVisibleToSeeker(true);
  EXPECT_EQ(body.layer(), Layer::Default);
  EXPECT_EQ(child->layer(), Layer::Water) << "children keep theirs";
  EXPECT_EQ(h.gameObject()->layer(), Layer::Default) << "the character's own object is not listed";
}

TEST_F(HiderTest, PlayerAndAILayersGoToTheObjectAndItsTrigger) {
  Hider& h = *hider(0);
  GameObject& hiderTrigger = *h.mainCollider->gameObject();
  GameObject& seekerTrigger = *seeker().mainCollider->gameObject();
  // The character and its trigger must be separate objects, or the second layer set would
  // overwrite the first.
  ASSERT_NE(&hiderTrigger, h.gameObject());
  h.SetLayerAsPlayer();
  seeker().SetLayerAsAI();
  EXPECT_EQ(h.gameObject()->layer(), Layer::Player);
  EXPECT_EQ(hiderTrigger.layer(), Layer::PlayerTrigger);
  EXPECT_EQ(seeker().gameObject()->layer(), Layer::AI);
  EXPECT_EQ(seekerTrigger.layer(), Layer::AITrigger);
  // The roles are swapped on the same two characters, which shows that either kind can take either
  // role and that a new role replaces both layers of the old one.
  h.SetLayerAsAI();
  seeker().SetLayerAsPlayer();
  EXPECT_EQ(h.gameObject()->layer(), Layer::AI);
  EXPECT_EQ(hiderTrigger.layer(), Layer::AITrigger);
  EXPECT_EQ(seeker().gameObject()->layer(), Layer::Player);
  EXPECT_EQ(seekerTrigger.layer(), Layer::PlayerTrigger);
}

// Two different speeds show that each character sets its own animator and not a shared one.
TEST_F(HiderTest, SetAnimationSpeedReachesTheAnimator) {
  hider(0)->SetAnimationSpeed(0.5f);
  seeker().SetAnimationSpeed(2.0f);
  EXPECT_FLOAT_EQ(hider(0)->animator->speed(), 0.5f);
  EXPECT_FLOAT_EQ(seeker().animator->speed(), 2.0f);
}

}  // namespace
}  // namespace cubby::game
