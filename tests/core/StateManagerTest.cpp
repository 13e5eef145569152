// State switching: injection before entry, dispose/initialise order, nested switches, re-use of
// states made by class, and the change announcements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Context.h"
#include "core/Injector.h"
#include "core/StateManager.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace cubby::core {
namespace {

// Switches a StateManager between small states that write each entry and exit into a shared
// Journal, which injection puts into each state. The fixture installs injector, journal and
// manager in a Context and subscribes a callback that writes announcements to its own journal, so
// one list shows the order of dispose, init and announcement. The tests compare that list, the
// current state and the identity of state objects.
struct Journal : Injectable {
  CUBBY_INJECTABLE(Journal, Injectable)
  std::vector<std::string> lines;
};

class GameState : public State {
 public:
  CUBBY_INJECTABLE(GameState, State, &GameState::_journal)
  void Initialize() override {
    // Not reset on entry, so the count shows how often the same object was entered.
    ++visits;
    Write("init ");
    OnInitialize();
  }
  void Dispose() override { Write("dispose "); }
  int visits = 0;

 protected:
  virtual void OnInitialize() {}
  void Write(const std::string& what) {
    // Needs _journal injected already, as nothing checks it for null. ConcreteName names the
    // runtime class, so this base code writes "init MenuState" for a MenuState.
    _journal->lines.push_back(what + std::string(ShortTypeName(ConcreteName())));
  }
  Journal* _journal = nullptr;
};

class MenuState : public GameState {
 public:
  CUBBY_INJECTABLE(MenuState, GameState)
};

class PlayState : public GameState {
 public:
  CUBBY_INJECTABLE(PlayState, GameState, &PlayState::_manager)
  bool jumpToMenu = false;

 protected:
  void OnInitialize() override {
    // Starts a second switch while the outer SwitchToState is still inside this state's
    // Initialize.
    if (jumpToMenu) _manager->SwitchToState<MenuState>();
  }

 private:
  StateManager<GameState>* _manager = nullptr;
};

class StateManagerTest : public ::testing::Test {
 protected:
  StateManagerTest() : injector_(context_) {
    context_.Install(&injector_, &journal_, &manager_);
    context_.ApplyInstall();
    manager_.CHANGE_STATE += Callback<GameState*>([this](GameState* s) {
      journal_.lines.push_back("changed to " + std::string(ShortTypeName(s->ConcreteName())));
    });
  }
  const std::vector<std::string>& Lines() const { return journal_.lines; }

  // Must stay above injector_, whose constructor takes it: members are built in declaration order.
  Context context_;
  Injector injector_;
  Journal journal_;
  StateManager<GameState> manager_;
};

TEST_F(StateManagerTest, SwitchDisposesTheOldStateThenInitialisesAndAnnouncesTheNew) {
  std::vector<std::string> logged;
  const int observer = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "log" && fields.value("level", "") == "info") {
      logged.push_back(fields.value("message", ""));
    }
  });
  manager_.SwitchToState<MenuState>();
  manager_.SwitchToState<PlayState>();
  // The observer holds logged by reference, so it has to go before that vector does.
  EventLog::RemoveObserver(observer);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"init MenuState", "changed to MenuState", "dispose MenuState",
                                      "init PlayState", "changed to PlayState"}));
  EXPECT_EQ(logged, (std::vector<std::string>{"Change state MenuState", "Change state PlayState"}));
  EXPECT_EQ(ShortTypeName(manager_.Current()->ConcreteName()), "PlayState");
}

TEST_F(StateManagerTest, SameClassTwiceDisposesAndReinitialisesTheSameObject) {
  manager_.SwitchToState<MenuState>();
  GameState* first = manager_.Current();
  manager_.SwitchToState<MenuState>();
  EXPECT_EQ(manager_.Current(), first);
  EXPECT_EQ(first->visits, 2) << "fields not reset by Initialize keep their values";
  // The five lines are init, changed to, dispose, init, changed to; indexes 2 and 3 are the exit
  // and the second entry.
  ASSERT_EQ(Lines().size(), 5u);
  EXPECT_EQ(Lines()[2].rfind("dispose ", 0), 0u);
  EXPECT_EQ(Lines()[3].rfind("init ", 0), 0u);
}

TEST_F(StateManagerTest, NestedSwitchCompletesFirstAndBothAnnouncementsCarryTheNewestState) {
  PlayState play;
  play.jumpToMenu = true;
  manager_.SwitchToState(&play);
  const std::string menu = "MenuState";
  const std::string playName = "PlayState";
  // play switches to the menu before its own announcement is made. The inner switch disposes play,
  // enters the menu and announces it; then the outer switch announces whatever is current, which
  // is the menu again.
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"init " + playName, "dispose " + playName, "init " + menu,
                                      "changed to " + menu, "changed to " + menu}));
  EXPECT_NE(manager_.Current(), &play);
}

TEST_F(StateManagerTest, AStateGivenAsAnObjectIsNotKeptByClass) {
  PlayState given;
  manager_.SwitchToState(&given);
  manager_.SwitchToState<PlayState>();
  GameState* own = manager_.Current();
  EXPECT_NE(own, &given) << "switching by class makes the manager's own PlayState";
  manager_.SwitchToState(&given);
  manager_.SwitchToState<PlayState>();
  EXPECT_EQ(manager_.Current(), own);
  // Two entries through &given; the entries by class count on the manager's own object.
  EXPECT_EQ(given.visits, 2);
}

TEST_F(StateManagerTest, EveryEntryInjectsTheStateAgainFromTheCurrentRegistrations) {
  manager_.SwitchToState<MenuState>();
  Journal replacement;
  context_.Install(&replacement);
  manager_.SwitchToState<PlayState>();
  manager_.SwitchToState<MenuState>();
  // The first MenuState's dispose is missing here because that state still held journal_ when it
  // was left; it gets the replacement only on its next entry. The "changed to" lines are missing
  // because the fixture's subscriber writes to journal_ directly.
  EXPECT_EQ(replacement.lines,
            (std::vector<std::string>{"init PlayState", "dispose PlayState", "init MenuState"}));
}

TEST_F(StateManagerTest, DisposeLeavesNoStateAndKeepsStatesAndSubscribers) {
  manager_.SwitchToState<MenuState>();
  GameState* menu = manager_.Current();
  manager_.Dispose();
  EXPECT_EQ(manager_.Current(), nullptr);
  EXPECT_EQ(Lines().back(), "dispose MenuState");
  manager_.Dispose();  // nothing current: nothing disposed again
  // The three lines are init, changed to and one dispose.
  EXPECT_EQ(Lines().size(), 3u);
  manager_.SwitchToState<MenuState>();
  EXPECT_EQ(manager_.Current(), menu);
  EXPECT_EQ(Lines().back(), "changed to MenuState");
}

}  // namespace
}  // namespace cubby::core
