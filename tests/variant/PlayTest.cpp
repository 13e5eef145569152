// The plays on a small level: noises, fleeing, coins, rescues, the end of a play and the level
// rule it applies.
#include <gtest/gtest.h>

#include "core/Context.h"
#include "core/Timer.h"
#include "engine/anim/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/platform/TempFolder.h"
#include "variant/CoinView.h"
#include "variant/EnemyController.h"
#include "variant/GameConfig.h"
#include "variant/GameHud.h"
#include "variant/GameManager.h"
#include "variant/GameModel.h"
#include "variant/GameStartBehaviour.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/MenuHud.h"
#include "variant/Nodes.h"
#include "variant/PlayStates.h"
#include "variant/UnitView.h"
#include "variant/VariantLevel.h"
#include "variant/VariantScenes.h"

namespace cubby::variant {
namespace {

// A 14 m room: the seeker at the south wall, three hiders, a coin in the north-east.
constexpr const char* kRoom = R"({"floor":[14,14],"duration":20,
  "units":[{"position":[0,-5]},{"position":[-4,4]},{"position":[4,4]},{"position":[0,5]}],
  "coins":[{"position":[5,-5]}]})";

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    levels.Write("level01.json", kRoom);
    levels.Write("level02.json", kRoom);
    world.Provide<DataFolder>(std::make_unique<DataFolder>(data.path()));
    RegisterVariantScenes(world, {levels.File("level01.json"), levels.File("level02.json")});
    world.LoadScene(0);
    Step(3);
    boot = world.Find("GameStart")->GetComponent<GameStartBehaviour>();
    context = boot->Context();
    manager = context->Get<GameManager>();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(1.0f / 30);
  }
  void Press(Button* button) { button->onClick.Invoke(); }
  LevelView& Level() { return *context->Get<LevelView>(); }
  GameState* State() { return context->Get<GameStateManager>()->Current(); }

  testing::TempFolder data, levels;
  World world;
  GameStartBehaviour* boot = nullptr;
  core::Context* context = nullptr;
  GameManager* manager = nullptr;
};

EnemyController* ControllerOf(GameManager& m, UnitView* unit) {
  for (const auto& e : m.Enemies())
    if (e->View() == unit) return e.get();
  return nullptr;
}

// Stops a hider's own walking and stands it at `at`: the test moves it from then on. The
// hiders walk to points drawn from a generator seeded by the clock, so one left walking may
// come into the seeker's sight or touch a caught unit in some runs and not in others.
void HoldStill(GameManager& m, UnitView* unit, Vec2 at) {
  if (EnemyController* e = ControllerOf(m, unit)) e->Dispose();
  if (unit->MeshAgent) unit->MeshAgent->SetEnabled(false);
  unit->Position(at);
}

TEST_F(PlayTest, TheSeekerIsReleasedOnceAfterTheCountdownAndKeepsTheNearerNoise) {
  Press(context->Get<GameView>()->menuHud->BtnHide);
  Step(1);
  EXPECT_EQ(manager->EnemiesCount(), 2);  // the computer's hiders; the seeker waits
  UnitView* seekerUnit = Level().Units[0];
  auto seekers = [&] {
    int n = 0;
    for (const auto& e : manager->Enemies()) n += e->View() == seekerUnit ? 1 : 0;
    return n;
  };
  Step(30 * 2);
  EXPECT_EQ(seekers(), 0);  // still counting down
  Step(30 * 3);
  ASSERT_EQ(seekers(), 1);
  EnemyController* seeker = ControllerOf(*manager, seekerUnit);
  EXPECT_EQ(seekerUnit->gameObject()->name(), "Enemy");
  EXPECT_FALSE(seekerUnit->IsVictim());
  Step(30 * 2);
  EXPECT_EQ(seekers(), 1);  // never a second seeker
  // Two noises in one frame: the nearer one stays, and a later farther one does not replace it.
  seeker->LastHearVictim = {0, 0};
  Vec2 at = seeker->Position();
  manager->FireSound({at.x + 6, 0, at.y});
  manager->FireSound({at.x + 2, 0, at.y + 1});
  EXPECT_EQ(seeker->LastHearVictim, (Vec2{at.x + 2, at.y + 1}));
  manager->FireSound({at.x - 5, 0, at.y});
  EXPECT_EQ(seeker->LastHearVictim, (Vec2{at.x + 2, at.y + 1}));
  // Hiders do not listen.
  for (const auto& e : manager->Enemies()) {
    if (e->View() == seekerUnit) continue;
    Vec2 before = e->LastHearVictim;
    manager->FireSound({1, 0, 1});
    EXPECT_EQ(e->LastHearVictim, before);
  }
}

TEST_F(PlayTest, AHiderPicksANewPlaceOnlyWhileTheSeekerClosesIn) {
  Press(context->Get<GameView>()->menuHud->BtnHide);
  Step(1);
  UnitView* unit = Level().Units[2];
  EnemyController* hider = ControllerOf(*manager, unit);
  ASSERT_NE(hider, nullptr);
  // A node of its own, entered on a graph that is not the unit's, injected as the unit's are.
  core::Context child(*context);
  core::Injector injector(child);
  child.Install(hider, &injector);
  PathToRandomPositionNode node;
  injector.Inject(&node);
  GameObject* graphObject = world.CreateGameObject("Graph");
  auto* graph = graphObject->AddComponent<Animator>();
  node.OnStateEnter(*graph, AnimatorStateInfo{});
  NavMeshAgent* agent = unit->MeshAgent;
  UnitView* seeker = Level().Units[0];
  const float limit = context->Get<GameConfig>()->GetValue(GameParam::MinDistanceToEnemy);
  Vec2 me = unit->Position();
  struct Case {
    float distance;
    bool newPlace;
  } cases[] = {
      {limit + 3, false},    // far: nothing
      {limit - 1, true},     // near and closer than before
      {limit - 1, false},    // near, not closer
      {limit - 2.5f, true},  // closer again
      {limit + 1, false},    // moving away
  };
  for (const Case& c : cases) {
    agent->SetDestination({-100, 0, -100});  // a marker the node replaces when it picks a place
    Vec3 marker = agent->destination();
    seeker->Position({me.x, me.y - c.distance});
    unit->Position(me);
    node.Process();
    EXPECT_EQ(!(agent->destination() == marker), c.newPlace) << c.distance;
  }
}

TEST_F(PlayTest, AWalkingNodeIsDoneOnceItsUnitHasReachedThePlace) {
  // The crowd brakes a unit to a stop at the place, a few millimetres short of it, and keeps its
  // body clear of the edge of the walkable floor, so a place past the edge is reached a radius
  // short: the node must count either as arrived, or the unit's graph waits there for ever.
  // A seek play: the player's seeker stands at the south wall, its shapes nowhere near the places.
  Press(context->Get<GameView>()->menuHud->BtnSeek);
  Step(1);
  UnitView* unit = Level().Units[2];
  EnemyController* hider = ControllerOf(*manager, unit);
  ASSERT_NE(hider, nullptr);
  // Every computer unit's graph is let go: only the node under test walks anything.
  for (const auto& e : manager->Enemies()) e->Dispose();
  core::Context child(*context);
  core::Injector injector(child);
  child.Install(hider, &injector);
  struct Place {
    Vec3 at;
    Vec2 reached;  // where the unit can stand nearest to it
  };
  const Place places[] = {{{1, 0, 1}, {1, 1}},
                          {{-2, 0, 3}, {-2, 3}},
                          {{-4, 0, 1}, {-4, 1}},
                          {{7.5f, 0, 3}, {6.7f, 3}},  // past the east edge
                          {{8, 0, 8}, {6.7f, 6.7f}},  // past the north-east corner
                          {{-7.2f, 0, -1}, {-6.7f, -1}}};
  for (const Place& place : places) {
    PathToNode node;
    node._position = place.at;
    injector.Inject(&node);
    GameObject* graphObject = world.CreateGameObject("Graph");
    auto* graph = graphObject->AddComponent<Animator>();
    node.OnStateEnter(*graph, AnimatorStateInfo{});
    for (int frame = 0; frame < 30 * 5 && !node.IsCompleted(); ++frame) {
      Step(1);
      node.Process();
    }
    EXPECT_TRUE(node.IsCompleted()) << place.at.x << ", " << place.at.z;
    EXPECT_LT(Vec2::Distance(unit->Position(), place.reached), 0.35f) << place.at.x;
    node.Dispose();
  }
}

TEST_F(PlayTest, ACaughtComputerUnitLeavesTheCrowdSoOthersStillWalkWhereItWasCaught) {
  // A caught unit stands where it was caught until rescued. Were it still in the crowd, it would
  // hold every other unit off that place for good: a walk to it (or through a doorway it stands
  // in) would never end, and the unit would be shoved about by those pushing past.
  Press(context->Get<GameView>()->menuHud->BtnSeek);
  Step(1);
  UnitView* caught = Level().Units[2];
  UnitView* walker = Level().Units[1];
  EnemyController* w = ControllerOf(*manager, walker);
  ASSERT_NE(w, nullptr);
  for (const auto& e : manager->Enemies()) e->Dispose();
  caught->Position({2, 0});
  Step(2);
  manager->Kill(caught);
  ASSERT_TRUE(caught->IsDied());
  Step(1);
  core::Context child(*context);
  core::Injector injector(child);
  child.Install(w, &injector);
  PathToNode node;
  node._position = {2, 0, 0};
  injector.Inject(&node);
  GameObject* graphObject = world.CreateGameObject("Graph");
  auto* graph = graphObject->AddComponent<Animator>();
  node.OnStateEnter(*graph, AnimatorStateInfo{});
  for (int frame = 0; frame < 30 * 8 && !node.IsCompleted(); ++frame) {
    Step(1);
    node.Process();
  }
  EXPECT_TRUE(node.IsCompleted());
  EXPECT_LT(Vec2::Distance(walker->Position(), {2, 0}), 0.2f);
  EXPECT_LT(Vec2::Distance(caught->Position(), {2, 0}), 0.01f) << "nobody moved the caught unit";
  node.Dispose();
  // A rescue puts it back in the crowd.
  manager->Rescue(caught);
  ASSERT_NE(caught->MeshAgent, nullptr);
  EXPECT_TRUE(caught->MeshAgent->isOnNavMesh());
}

TEST_F(PlayTest, TwoUnitsOnOneCoinAreBothPaidAndACollectedCoinPaysNoMore) {
  Press(context->Get<GameView>()->menuHud->BtnHide);
  Step(1);
  std::vector<std::pair<UnitView*, int>> paid;
  manager->COINS_COLLECTED.Add(core::Callback<UnitView*, int>([&paid](UnitView* u, int v) {
    paid.push_back({u, v});
  }));
  CoinView* coin = Level().Coins[0];
  Vec3 at = coin->transform()->position();
  UnitView* a = Level().Units[1];
  UnitView* b = Level().Units[2];
  for (UnitView* u : {a, b}) {
    if (u->MeshAgent) u->MeshAgent->SetEnabled(false);  // held in place on the coin
    u->Position({at.x, at.z});
  }
  Step(1);
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_TRUE((paid[0].first == a && paid[1].first == b) ||
              (paid[0].first == b && paid[1].first == a));
  EXPECT_EQ(paid[0].second, 1);
  EXPECT_FALSE(coin->enabled());
  Step(5);
  EXPECT_EQ(paid.size(), 2u);
}

TEST_F(PlayTest, ACaughtHiderIsRescuedByATouchAndNotAgainWithinTheReload) {
  Press(context->Get<GameView>()->menuHud->BtnSeek);
  UnitView* caught = Level().Units[1];
  UnitView* rescuer = Level().Units[2];
  ASSERT_NE(ControllerOf(*manager, rescuer), nullptr);
  // Every hider held still out of the player's sight: the test moves them.
  HoldStill(*manager, caught, {-5, 5});
  HoldStill(*manager, rescuer, {5, 5});
  HoldStill(*manager, Level().Units[3], {0, 6});
  const float reload = context->Get<GameConfig>()->GetValue(GameParam::RescueReloadDuration);
  // Rescue times count from the start of the clock, so none comes in the first reload period.
  Step(static_cast<int>(reload * 30) + 3);
  std::vector<UnitView*> rescued;
  std::vector<std::pair<UnitView*, int>> paid;
  manager->UNIT_RESCUED.Add(core::Callback<UnitView*>([&](UnitView* u) { rescued.push_back(u); }));
  manager->COINS_COLLECTED.Add(core::Callback<UnitView*, int>([&](UnitView* u, int v) {
    paid.push_back({u, v});
  }));
  manager->Kill(caught);
  EXPECT_TRUE(caught->IsDied());
  EXPECT_FALSE(caught->IsVictim());
  caught->Position({-3, -3});
  rescuer->Position({-3, -2.5f});
  Step(2);
  ASSERT_EQ(rescued, std::vector<UnitView*>{caught});
  EXPECT_FALSE(caught->IsDied() && caught->IsVictim());
  EXPECT_TRUE(caught->IsVictim());
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].first, rescuer);
  EXPECT_EQ(paid[0].second, 10);
  // Caught again at once, touched again: within the reload nothing happens; after it, a rescue.
  manager->Kill(caught);
  caught->Position({-3, -3});
  rescuer->Position({-3, -2.5f});
  Step(static_cast<int>(reload * 30) - 10);
  EXPECT_EQ(rescued.size(), 1u);
  Step(20);
  EXPECT_EQ(rescued.size(), 2u);
}

// The player's sight catches a hider during the frame's update, after that frame's queries
// have already read every collider's layer; the rescue pass that follows in the same frame must
// not take the caught unit's own collider for a hider's touch. Both frame parities: the rescue
// pass runs on odd frames only.
TEST_F(PlayTest, AHiderCaughtByTheSeekersSightIsNotItsOwnRescuer) {
  Press(context->Get<GameView>()->menuHud->BtnSeek);
  // Out of the player's sight (it looks north from the south wall) and far from each other.
  const Vec2 away[] = {{-5, 5}, {5, 5}, {0, 6}};
  for (size_t i = 1; i <= 3; ++i) HoldStill(*manager, Level().Units[i], away[i - 1]);
  const float reload = context->Get<GameConfig>()->GetValue(GameParam::RescueReloadDuration);
  ASSERT_LT(reload, 5.0f);
  Step(30 * 5);  // past the countdown (the player's sight is out) and the first reload period
  std::vector<UnitView*> caught, rescued;
  std::vector<std::pair<UnitView*, int>> paid;
  manager->UNIT_KILLED.Add(core::Callback<UnitView*>([&](UnitView* u) { caught.push_back(u); }));
  manager->UNIT_RESCUED.Add(core::Callback<UnitView*>([&](UnitView* u) { rescued.push_back(u); }));
  manager->COINS_COLLECTED.Add(core::Callback<UnitView*, int>([&](UnitView* u, int v) {
    paid.push_back({u, v});
  }));
  struct Case {
    size_t unit;
    Vec2 at;         // in front of the player, a metre from the other case's place
    int catchFrame;  // parity of the frame the catch falls on
  } cases[] = {{1, {-0.5f, -2.5f}, 1}, {3, {0.5f, -2.5f}, 0}};
  for (const Case& c : cases) {
    UnitView* hider = Level().Units[c.unit];
    if (((world.time().frameCount + 1) & 1) != c.catchFrame) Step(1);
    caught.clear();
    hider->Position(c.at);
    Step(1);
    ASSERT_EQ(caught, std::vector<UnitView*>{hider}) << "unit " << c.unit << " not caught in sight";
    Step(6);
    EXPECT_TRUE(hider->IsDied()) << "unit " << c.unit;
    EXPECT_EQ(rescued, std::vector<UnitView*>{}) << "unit " << c.unit;
    EXPECT_TRUE(paid.empty()) << "unit " << c.unit;
  }
}

TEST_F(PlayTest, ATimedOutHidePlayIsAWinAndNextMovesToTheNextLevel) {
  Press(context->Get<GameView>()->menuHud->BtnHide);
  Step(1);
  GameView* view = context->Get<GameView>();
  // The player hides far from the seeker, beyond the reach of its views.
  UnitView* player = Level().Units[1];
  context->Get<GameModel>()->IsTimeOut = true;
  Step(40);
  ASSERT_TRUE(view->endGameHud->gameObject()->activeSelf());
  EXPECT_FALSE(player->IsDied());
  EXPECT_EQ(view->endGameHud->TxtRestartLabel->text(), "NEXT");
  Press(view->endGameHud->BtnRestart);
  Step(3);
  EXPECT_EQ(world.Service<PreferenceStore>().GetString(GameModel::kKey), R"({"Level":2})");
  std::vector<Scene*> scenes = world.LoadedScenes();
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]->buildIndex(), 2);
  EXPECT_EQ(State()->ConcreteName(), core::TypeNameOf<GameMenuState>());
  // Winning the last level deletes the record and goes back to level 1.
  Press(view->menuHud->BtnHide);
  Step(1);
  context->Get<GameModel>()->IsTimeOut = true;
  Step(40);
  Press(view->endGameHud->BtnRestart);
  Step(3);
  EXPECT_FALSE(world.Service<PreferenceStore>().HasKey(GameModel::kKey));
  EXPECT_EQ(world.LoadedScenes()[1]->buildIndex(), 1);
}

TEST_F(PlayTest, ThePlayersUnitDrawsItsBaseThenTheOutlineAndTheOthersOnlyTheirBase) {
  GameView* view = context->Get<GameView>();
  const auto& outline = view->OutlineMaterials;
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[0]->shader()->name(), "Cubby/Silhouette");
  EXPECT_EQ(outline[1]->shader()->name(), "Cubby/Outline");
  struct Case {
    const char* play;
    size_t player;  // the player's unit
  } cases[] = {{"hide", 1}, {"seek", 0}};
  for (const Case& c : cases) {
    Press(c.play == std::string("hide") ? view->menuHud->BtnHide : view->menuHud->BtnSeek);
    Step(30 * 4);  // past the countdown: the seeker is out in both plays
    ASSERT_NE(manager->Player(), nullptr) << c.play;
    auto& units = Level().Units;
    for (size_t i = 0; i < units.size(); ++i) {
      const auto& drawn = units[i]->_meshRenderer->sharedMaterials();
      ASSERT_FALSE(drawn.empty()) << c.play << " unit " << i;
      EXPECT_EQ(drawn[0], units[i]->baseMaterial) << c.play << " unit " << i;
      EXPECT_GT(drawn[0]->renderQueue, outline[0]->renderQueue)
          << "the body covers its own see-through figure";
      if (i == c.player) {
        std::vector<std::shared_ptr<Material>> want{units[i]->baseMaterial};
        want.insert(want.end(), outline.begin(), outline.end());
        EXPECT_EQ(drawn, want) << c.play << ": the player's unit";
      } else {
        EXPECT_EQ(drawn.size(), 1u) << c.play << " unit " << i;
      }
    }
    // Out through a timed-out end screen and back to the menu for the next play.
    context->Get<GameModel>()->IsTimeOut = true;
    Step(40);
    ASSERT_TRUE(view->endGameHud->gameObject()->activeSelf()) << c.play;
    Press(view->endGameHud->BtnRestart);
    Step(3);
  }
}

TEST_F(PlayTest, ASeekPlayThatTimesOutWithHidersLeftIsALossThatDeletesTheRecord) {
  world.Service<PreferenceStore>().SetString(GameModel::kKey, R"({"Level":1})");
  Press(context->Get<GameView>()->menuHud->BtnSeek);
  // Held where they start, out of the player's sight: a hider that walked into it would be
  // caught, and a caught hider is shown.
  for (size_t i = 1; i < Level().Units.size(); ++i)
    HoldStill(*manager, Level().Units[i], Level().Units[i]->Position());
  Step(30 * 4);
  EXPECT_NE(manager->Player(), nullptr);  // the player's seeker is out
  for (size_t i = 1; i < Level().Units.size(); ++i) EXPECT_FALSE(Level().Units[i]->IsVissible());
  context->Get<GameModel>()->IsTimeOut = true;
  Step(40);
  GameView* view = context->Get<GameView>();
  ASSERT_TRUE(view->endGameHud->gameObject()->activeSelf());
  EXPECT_EQ(view->endGameHud->TxtRestartLabel->text(), "RESTART");
  Press(view->endGameHud->BtnRestart);
  Step(3);
  EXPECT_FALSE(world.Service<PreferenceStore>().HasKey(GameModel::kKey));
  EXPECT_EQ(world.LoadedScenes()[1]->buildIndex(), 1);
}

TEST_F(PlayTest, CatchingTheLastHiderEndsASeekPlayAsAWin) {
  Press(context->Get<GameView>()->menuHud->BtnSeek);
  Step(30 * 4);
  for (size_t i = 1; i < Level().Units.size(); ++i) manager->Kill(Level().Units[i]);
  EXPECT_EQ(manager->EnemiesCount(), 0);
  Step(40);
  GameView* view = context->Get<GameView>();
  ASSERT_TRUE(view->endGameHud->gameObject()->activeSelf());
  EXPECT_EQ(view->endGameHud->TxtRestartLabel->text(), "NEXT");
}

}  // namespace
}  // namespace cubby::variant

namespace cubby::variant {
namespace {

// Every shipped level, in both plays, runs from the menu through the countdown and a few seconds
// of play to its end screen (the time limit forced), with its units driven by their graphs.
TEST(ShippedLevels, EveryLevelPlaysToAnEndInBothPlays) {
  std::vector<std::string> files = VariantLevelFile::ShippedFiles();
  ASSERT_GE(files.size(), 6u);
  bool anyNoLimit = false;
  for (size_t level = 1; level <= files.size(); ++level) {
    for (bool hide : {true, false}) {
      testing::TempFolder data;
      World world;
      world.Provide<DataFolder>(std::make_unique<DataFolder>(data.path()));
      world.Service<PreferenceStore>().SetString(GameModel::kKey,
                                                 "{\"Level\":" + std::to_string(level) + "}");
      RegisterVariantScenes(world, files);
      world.LoadScene(0);
      for (int i = 0; i < 3; ++i) world.Tick(1.0f / 30);
      core::Context* context =
          world.Find("GameStart")->GetComponent<GameStartBehaviour>()->Context();
      GameView* view = context->Get<GameView>();
      LevelView* levelView = context->Get<LevelView>();
      ASSERT_EQ(world.LoadedScenes()[1]->buildIndex(), static_cast<int>(level));
      anyNoLimit = anyNoLimit || levelView->Duration <= 0;
      (hide ? view->menuHud->BtnHide : view->menuHud->BtnSeek)->onClick.Invoke();
      GameManager* manager = context->Get<GameManager>();
      // The computer's units run their graphs: over six seconds some of them walk.
      int walking = 0;
      for (int i = 0; i < 30 * 6; ++i) {
        world.Tick(1.0f / 30);
        for (const auto& e : manager->Enemies())
          walking += e->View()->animationType() == AnimationType::Walk ? 1 : 0;
      }
      EXPECT_GT(walking, 0) << files[level - 1] << (hide ? " hide" : " seek");
      context->Get<GameModel>()->IsTimeOut = true;
      for (int i = 0; i < 45 && !view->endGameHud->gameObject()->activeSelf(); ++i)
        world.Tick(1.0f / 30);
      EXPECT_TRUE(view->endGameHud->gameObject()->activeSelf())
          << files[level - 1] << (hide ? " hide" : " seek");
    }
  }
  EXPECT_TRUE(anyNoLimit) << "one shipped level plays without a time limit";
}

}  // namespace
}  // namespace cubby::variant
