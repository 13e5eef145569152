// The win and lose panels, the rating prompt, the snap point and the toast, driven through their
// buttons (found by the names scripts tap) on a world ticked by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/math/Math.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "tests/ui/screens/PanelFixture.h"
#include "ui/screens/RectTransformSnapPoint.h"

namespace cubby::ui {
namespace {

// Checks the end-of-level screens by setting up a state, pressing a button by object name and
// reading back texts, coins, events and callbacks. Offers go through the fixture's scripted ad
// service, so a test sets answer before Press; the reward callback then runs inside the press, or
// waits in held until the test calls it. Fades, slides and the needle move only while the world is
// ticked, so checks made straight after a call see the state before any animation. The fixture's
// events, reports and launched lists grow through a test, and cases that compare whole lists clear
// them first.
class PanelsTest : public PanelFixture {
 protected:
  // Presses the button object called name, as a tap on it would.
  void Press(const char* name) {
    // The asserts end this helper alone, not the calling test, so after a failed Press the test
    // goes on and may report further failures.
    GameObject* go = world.Find(name);
    ASSERT_NE(go, nullptr) << name;
    Button* b = go->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << name;
    // A button whose parent is hidden fails here too, so a press can't reach a panel that is
    // closed.
    ASSERT_TRUE(go->activeInHierarchy()) << name << " is not shown";
    b->onClick.Invoke();
  }
  // The parameter type is written cubby::Text because this method's own name hides the class
  // inside the fixture.
  std::string Text(const Ref<cubby::Text>& t) const { return t->text(); }
};

// --- the win panel ---

TEST_F(PanelsTest, NeedleAnglePicksTheMultiplier) {
  // The pairs at 18 and 282 fix which side owns the border: 18 still pays 3 while 18.01 pays 2,
  // and 282 pays 5 while 282.01 pays 4. Angles run from 0 to 360, so a needle 18 degrees to the
  // negative side is asked about as 342.
  struct Case {
    float angle;
    int multiplier;
  } cases[] = {{0, 3},   {20, 2},      {90, 2},  {18, 3},      {18.01f, 2},
               {350, 3}, {342, 3},     {319, 4}, {318.99f, 4}, {300, 4},
               {282, 5}, {282.01f, 4}, {270, 5}, {200, 5},     {180, 2}};
  for (const Case& c : cases) EXPECT_EQ(WinView::MultiplierAt(c.angle), c.multiplier) << c.angle;
}

TEST_F(PanelsTest, OpenStartsAtThreeAndTheSwingReachesEveryMultiplier) {
  win->Open();
  EXPECT_TRUE(win->gameObject()->activeSelf());
  EXPECT_TRUE(win->spinObject->activeSelf());
  EXPECT_NEAR(win->rectTransformNeedle->transform()->localEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_EQ(Text(win->textMultiply), "x3");
  // A set, since what counts is which multipliers turn up during the swing and not their order or
  // how long they last.
  std::set<std::string> seen;
  float lowest = 0, highest = 0;
  for (int frame = 0; frame < 2 * 85; ++frame) {  // two swings at 50 frames a second
    world.Tick(0.02f);
    seen.insert(Text(win->textMultiply));
    float a = win->rectTransformNeedle->transform()->localEulerAngles().z;
    // Euler angles come back as 0 to 360, so 280 is turned into -80; without this the negative
    // half of the swing would count as a large positive angle and lowest would stay at 0.
    if (a > 180) a -= 360;
    lowest = std::min(lowest, a);
    highest = std::max(highest, a);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"x2", "x3", "x4", "x5"}));
  EXPECT_GT(highest, 80.0f);
  EXPECT_LT(lowest, -80.0f);
  EXPECT_TRUE(win->isSwinging());
}

TEST_F(PanelsTest, RewardSummaryAndCashingTheMultiplierInForceWhenTheRewardArrives) {
  data::UserData::current->coin = 13;  // already credited during the level
  // Two rescued at 5 coins give 10, and with 7 collected the total is 17. These are the numbers
  // the multiplier works on below.
  win->SetRewardHideMode(2, 5, 7, 17);
  EXPECT_EQ(Text(win->textRescue), "解救 2");
  EXPECT_EQ(Text(win->textRescueReward), "10");
  EXPECT_EQ(Text(win->textCollectedReward), "7");
  EXPECT_EQ(Text(win->textTotalReward), "17");
  win->Open();
  answer = AdAnswer::Hold;
  // Hold parks both callbacks in held, so the ad is still pending when Press returns and the
  // needle goes on swinging.
  Press("SpinButton");  // pressed at x3
  ASSERT_TRUE(held.first);
  // The cap of 200 frames is 4 seconds, more than two swings of 1.7, so a needle that never
  // reaches 4 fails the next assert instead of looping for ever.
  for (int frame = 0; frame < 200 && win->spinMutiply() != 4; ++frame) world.Tick(0.02f);
  ASSERT_EQ(win->spinMutiply(), 4);
  held.first();  // the reward arrives now
  // 17 x 4 = 68. Had the multiplier been fixed at the press, this would be 17 x 3 = 51.
  EXPECT_EQ(Text(win->textTotalReward), "68");
  // The base 17 is not paid again: the record gains 68 - 17 = 51 and goes from 13 to 64.
  EXPECT_EQ(coins(), 13 + 51);
  EXPECT_FALSE(win->isSwinging());
  EXPECT_FALSE(win->spinObject->activeSelf());
  EXPECT_TRUE(win->gameObject()->activeSelf()) << "the panel stays for next or replay";
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{"spin", true}}));

  // The same labels are filled again for the other mode: 3 x 5 = 15 with nothing collected, and a
  // different word before the count.
  win->SetRewardSeekMode(3, 5, 0, 15);
  EXPECT_EQ(Text(win->textRescue), "发现 3");
  EXPECT_EQ(Text(win->textRescueReward), "15");
}

TEST_F(PanelsTest, SpinWithoutAnAdChangesNothingButSaysSo) {
  data::UserData::current->coin = 40;
  win->SetRewardSeekMode(6, 5, 2, 32);
  win->Open();
  // An ad closed early calls neither granted nor failed, so the panel hears nothing and must stay
  // usable without a report.
  answer = AdAnswer::ClosedEarly;
  Press("SpinButton");
  EXPECT_TRUE(reports.empty());
  answer = AdAnswer::NotReady;
  Press("SpinButton");
  world.Tick(0.02f);
  // One entry after two presses: the early close left none, the unready ad left a failure.
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, bool>>{{"spin", false}}));
  EXPECT_TRUE(win->isSwinging());
  EXPECT_TRUE(win->spinObject->activeSelf());
  EXPECT_EQ(Text(win->textTotalReward), "32");
  EXPECT_EQ(coins(), 40);
  EXPECT_EQ(events.back(), R"(toast {"text":"Rewarded video is not ready"})");
  EXPECT_TRUE(toast->gameObject()->activeSelf());
  // The button still works afterwards.
  answer = AdAnswer::Grant;
  Press("SpinButton");
  EXPECT_EQ(reports.back(), (std::pair<std::string, bool>{"spin", true}));
  // Early close, not ready and grant made one request each, so no earlier outcome blocked the next
  // press.
  EXPECT_EQ(adRequests, 3);
}

TEST_F(PanelsTest, NoAdServiceCountsAsNotReady) {
  // Both functions are now empty. Calling an empty std::function throws, so the panel has to test
  // show and report before using them.
  win->rewardedAds = {};
  win->Open();
  Press("SpinButton");
  EXPECT_EQ(events.back(), R"(toast {"text":"Rewarded video is not ready"})");
  EXPECT_TRUE(win->isSwinging());
}

TEST_F(PanelsTest, WinButtonsCallTheFlowThenCloseAndTheScreenEventsFollow) {
  struct Case {
    const char* button;
    const char* called;
  } cases[] = {{"WinReplayButton", "replay"}, {"NextButton", "next"}};
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    // The callback records whether the panel was still active when it ran; "late" would mean that
    // the panel closed before calling the flow.
    win->OnReplay = [&] { calls.push_back(win->gameObject()->activeSelf() ? "replay" : "late"); };
    win->OnNext = [&] { calls.push_back(win->gameObject()->activeSelf() ? "next" : "late"); };
    // Drops the events of the previous case, because the comparison below expects exactly one open
    // and one close.
    events.clear();
    win->Open();
    Press(c.button);
    EXPECT_EQ(calls, (std::vector<std::string>{c.called})) << c.button;
    EXPECT_FALSE(win->gameObject()->activeSelf());
    EXPECT_FALSE(win->isSwinging());
    EXPECT_EQ(events, (std::vector<std::string>{R"(screen {"name":"WinView","open":true})",
                                                R"(screen {"name":"WinView","open":false})"}));
  }
  win->OnReplay = nullptr;
  win->Open();
  Press("WinReplayButton");  // unset callbacks are skipped
  EXPECT_FALSE(win->gameObject()->activeSelf());
}

// --- the lose panel ---

TEST_F(PanelsTest, ModePicksTheContentAndOneOfferAmongThoseThatApply) {
  struct Case {
    core::GameMode mode;
    // Indexes into boosterButtons. Index 2, the invisible offer, must not turn up in Seek mode.
    std::set<int> offered;
  } cases[] = {{core::GameMode::Hide, {0, 1, 2}}, {core::GameMode::Seek, {0, 1}}};
  for (const Case& c : cases) {
    std::set<int> seen;
    // A single draw shows one offer, so many seeds are needed to see the whole set; fixed seeds
    // keep the outcome the same on each run.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      Random r(seed);
      lose->random = &r;
      lose->SetMode(c.mode);
      int shown = 0;
      for (size_t i = 0; i < lose->boosterButtons.size(); ++i)
        if (lose->boosterButtons[i]->activeSelf()) {
          ++shown;
          seen.insert(static_cast<int>(i));
        }
      // Checked for each seed: never two offers together and never an empty place.
      ASSERT_EQ(shown, 1);
      EXPECT_EQ(lose->objectModeHide->activeSelf(), c.mode == core::GameMode::Hide);
      EXPECT_EQ(lose->objectModeSeek->activeSelf(), c.mode == core::GameMode::Seek);
    }
    EXPECT_EQ(seen, c.offered);
  }
  // The panel holds a plain pointer to r, which ended with its loop pass, so the pointer is
  // cleared before anything can draw from it.
  lose->random = nullptr;
}

TEST_F(PanelsTest, RewardedOffersCallTheFlowCloseThenReport) {
  struct Case {
    const char* button;
    int booster;  // the offer's index in boosterButtons, -1 for skip
    const char* position;
    // A pointer to member lets each row name the callback its button should reach, so one loop
    // body serves all four.
    std::function<void()> LoseView::*callback;
  } cases[] = {{"SkipButton", -1, "skip", &LoseView::OnSkip},
               {"SpeedUpButton", 0, "speed_up", &LoseView::OnSpeedUp},
               {"IgnoreWallButton", 1, "ignore_wall", &LoseView::OnIgnoreWall},
               {"InvisibleButton", 2, "invisible", &LoseView::OnInvisible}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::vector<std::string> order;
    // Every callback first gets a recorder that says "other", then the expected one is replaced. A
    // button wired to the wrong callback therefore shows up as "other" in the list.
    lose->OnSkip = lose->OnSpeedUp = lose->OnIgnoreWall =
        lose->OnInvisible = [&] { order.push_back("other"); };
    (lose->*c.callback) = [&] {
      order.push_back(lose->gameObject()->activeSelf() ? "called while open" : "called late");
    };
    // Replaces the fixture's recorder so that callback and report land in one list, which is what
    // makes their order visible.
    lose->rewardedAds.report = [&](const std::string& position, bool ok) {
      order.push_back(position + (ok ? " ok" : " failed") +
                      (lose->gameObject()->activeSelf() ? " (open)" : " (closed)"));
    };
    lose->SetMode(core::GameMode::Hide);
    // SetMode shows an offer drawn at random, so the wanted one is forced here; Press refuses a
    // hidden button. For skip the index is -1, which matches no entry, and all the offers are
    // hidden.
    for (size_t i = 0; i < lose->boosterButtons.size(); ++i)
      lose->boosterButtons[i]->SetActive(static_cast<int>(i) == c.booster);
    lose->Open();

    answer = AdAnswer::ClosedEarly;
    Press(c.button);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(lose->gameObject()->activeSelf());

    answer = AdAnswer::NotReady;
    events.clear();
    Press(c.button);
    // On failure the report comes while the panel is still open, and the flow's callback is not
    // called.
    EXPECT_EQ(order, (std::vector<std::string>{std::string(c.position) + " failed (open)"}));
    EXPECT_EQ(events,
              (std::vector<std::string>{R"(toast {"text":"Rewarded video is not ready"})"}));
    EXPECT_TRUE(lose->gameObject()->activeSelf());

    answer = AdAnswer::Grant;
    order.clear();
    Press(c.button);
    // The order on success: the flow's callback, then the close, then the report. Moving the close
    // before the callback would give "called late".
    EXPECT_EQ(order, (std::vector<std::string>{"called while open",
                                               std::string(c.position) + " ok (closed)"}));
    EXPECT_FALSE(lose->gameObject()->activeSelf());
  }
}

TEST_F(PanelsTest, LoseReplayCallsTheFlowAndCloses) {
  int replays = 0;
  lose->OnReplay = [&] { ++replays; };
  lose->SetMode(core::GameMode::Seek);
  lose->Open();
  Press("LoseReplayButton");
  EXPECT_EQ(replays, 1);
  EXPECT_FALSE(lose->gameObject()->activeSelf());
  EXPECT_EQ(adRequests, 0) << "a plain replay needs no ad";
  EXPECT_EQ(events, (std::vector<std::string>{R"(screen {"name":"LoseView","open":true})",
                                              R"(screen {"name":"LoseView","open":false})"}));
}

// --- the rating prompt ---

class RatePromptTest : public PanelsTest {
 protected:
  void SetUp() override {
    // Set before each test so that a submitted high rating has an address to open.
    world.Service<Settings>().SetValue(RateView::kStorePageSetting,
                                       "market://details?id=games.cubby");
    // Notes whether the panel was still active when the action ran, which tells a call at the
    // start of the fade-out from one at its end.
    rate->CloseAction = [this] {
      closes.push_back(rate->gameObject()->activeSelf() ? "while shown" : "after hiding");
    };
  }
  std::string Lit() const {
    std::string s;
    for (size_t i = 0; i < 5; ++i) {
      const bool gold = rate->imagesStarGold[i]->gameObject()->activeSelf();
      const bool gray = rate->imagesStarGray[i]->gameObject()->activeSelf();
      // A star counts as lit or unlit when exactly one of its two images is active. Both or
      // neither gives '?', which matches no expected string.
      s += gold && !gray ? '*' : (!gold && gray ? '.' : '?');
    }
    return s;
  }
  std::vector<std::string> closes;
};

TEST_F(RatePromptTest, OpensWithFiveStarsAndSendingAtOnceRatesAndOpensTheStorePage) {
  // A choice left from before must not survive: Open sets the score back to five.
  rate->SelectStar(2);
  rate->Open();
  EXPECT_EQ(rate->starScore(), 5);
  EXPECT_EQ(Lit(), "*****");
  Run(0.6f);
  EXPECT_FLOAT_EQ(rate->canvasGroup->alpha(), 1.0f);
  Press("RateSubmitButton");
  EXPECT_TRUE(data::UserData::current->rated);
  EXPECT_EQ(
      launched,
      (std::vector<std::vector<std::string>>{{"xdg-open", "market://details?id=games.cubby"}}));
  EXPECT_EQ(closes, (std::vector<std::string>{"while shown"})) << "before the fade-out ends";
  // The fade-out ends between 0.3 and 0.5 seconds after the press, which the two checks around it
  // bracket.
  Run(0.3f);
  EXPECT_TRUE(rate->gameObject()->activeSelf()) << "still fading";
  Run(0.2f);
  EXPECT_FALSE(rate->gameObject()->activeSelf());
  EXPECT_EQ(events.front(), R"(screen {"name":"RateView","open":true})");
  EXPECT_EQ(events.back(), R"(screen {"name":"RateView","open":false})");
}

TEST_F(RatePromptTest, StarsLightUpToTheOneChosenAndLowRatingsOnlyClose) {
  struct Case {
    int stars;
    const char* lit;
    // Whether submitting counts as a rating; the step lies between 3 and 4 stars.
    bool rates;
  } cases[] = {{0, ".....", false},
               {1, "*....", false},
               {3, "***..", false},
               {4, "****.", true},
               {5, "*****", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    // The record outlives a case: without this reset the 4-star case would leave rated set and the
    // 5-star case would prove nothing.
    data::UserData::current->rated = false;
    launched.clear();
    closes.clear();
    rate->Open();
    Run(0.6f);
    // There is no button for zero, so that case presses Star1 and then clears the choice directly.
    Press(("Star" + std::to_string(c.stars == 0 ? 1 : c.stars)).c_str());
    if (c.stars == 0) rate->SelectStar(0);  // no star button means "none"; the view allows it
    EXPECT_EQ(Lit(), c.lit);
    Press("RateSubmitButton");
    EXPECT_EQ(data::UserData::current->rated, c.rates);
    EXPECT_EQ(launched.size(), c.rates ? 1u : 0u);
    EXPECT_EQ(closes.size(), 1u);
    // Lets the fade-out finish, so the next case opens a panel that is really hidden.
    Run(0.5f);
    EXPECT_FALSE(rate->gameObject()->activeSelf());
  }
}

TEST_F(RatePromptTest, CloseRunsTheActionOnceHoweverOftenItIsPressed) {
  rate->Open();
  Run(0.6f);
  Press("RateCloseButton");
  // Close and Submit both arrive during the fade-out and must be ignored. Submit would otherwise
  // rate, as five stars are still chosen.
  rate->Close();
  rate->Submit();
  EXPECT_EQ(closes.size(), 1u);
  EXPECT_FALSE(data::UserData::current->rated) << "closing is not rating";
  EXPECT_FALSE(rate->canvasGroup->interactable) << "the fading panel takes no taps";
  Run(0.5f);
  // Opened again: a fresh close runs it again.
  rate->Open();
  EXPECT_TRUE(rate->canvasGroup->interactable);
  Run(0.6f);
  Press("RateCloseButton");
  EXPECT_EQ(closes.size(), 2u);
}

TEST_F(RatePromptTest, ReopeningDuringTheFadeOutKeepsThePanel) {
  rate->Open();
  Run(0.6f);
  rate->Close();
  // Part of the way through the fade-out, before it hides the panel.
  Run(0.2f);
  rate->Open();
  // Long enough to pass the moment when the interrupted fade-out would have hidden the panel, so a
  // hide left pending would be caught.
  Run(0.6f);
  EXPECT_TRUE(rate->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(rate->canvasGroup->alpha(), 1.0f);
}

TEST_F(RatePromptTest, WithoutAStoreAddressTheRatingStillCountsAndTheRunSaysWhy) {
  world.Service<Settings>().SetValue(RateView::kStorePageSetting, "");
  std::vector<std::string> warnings;
  // A second observer is needed because the fixture's own keeps screen and toast events and drops
  // log lines.
  int id = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "log" && fields.value("level", "") == "warning")
      warnings.push_back(fields.value("message", ""));
  });
  rate->Open();
  rate->Submit();
  // Removed before the test ends, since the lambda refers to the local warnings.
  EventLog::RemoveObserver(id);
  EXPECT_TRUE(data::UserData::current->rated);
  EXPECT_TRUE(launched.empty());
  ASSERT_EQ(warnings.size(), 1u);
  // Looks for the setting's key and not the full sentence, so the wording can change as long as it
  // names what to set.
  EXPECT_NE(warnings[0].find("store.pageAddress"), std::string::npos) << warnings[0];
}

TEST_F(RatePromptTest, PanelBodySlidesDownFromAboveIntoPlace) {
  // Read before Open, which moves the body up by kSlideHeight at once; read later, it would not be
  // the resting place.
  const Vec2 rest = rate->main->anchoredPosition;
  rate->Open();
  EXPECT_NEAR(rate->main->anchoredPosition.y, rest.y + RateView::kSlideHeight, 1e-3f);
  Run(0.2f);
  EXPECT_GT(rate->main->anchoredPosition.y, rest.y);
  EXPECT_LT(rate->main->anchoredPosition.y, rest.y + RateView::kSlideHeight);
  Run(0.3f);
  EXPECT_NEAR(rate->main->anchoredPosition.y, rest.y, 1e-3f);
  EXPECT_NEAR(rate->main->anchoredPosition.x, rest.x, 1e-3f);
}

TEST_F(PanelsTest, SnapPointEnds) {
  RectTransform* rt = RectTransform::Create(world, "Box", canvas->transform());
  rt->anchoredPosition = {10, -20};
  // With false the numbers are an offset from the present position: (10 + 0, -20 + 300) = (10,
  // 280). With true, below, they are the target itself.
  RectTransformSnapPoint by(rt, 0, 300, false);
  EXPECT_EQ(by.initializedPosition, (Vec2{10, -20}));
  EXPECT_EQ(by.targetPosition, (Vec2{10, 280}));
  RectTransformSnapPoint to(rt, 0, 300, true);
  EXPECT_EQ(to.targetPosition, (Vec2{0, 300}));

  by.MoveToTargetPosition(0.4f, true);
  // Starting the move leaves the box where it is until the world is ticked; building the two snap
  // points has not moved it either.
  EXPECT_EQ(rt->anchoredPosition, (Vec2{10, -20}));
  Run(0.5f);
  EXPECT_EQ(rt->anchoredPosition, (Vec2{10, 280}));
  by.ResetToInitializedPosition();
  EXPECT_EQ(rt->anchoredPosition, (Vec2{10, -20}));
}

// --- the toast ---

TEST_F(PanelsTest, ToastIsShownForAShortTimeAndANewMessageStartsAgain) {
  ToastMessage::Show(world, "one");
  EXPECT_EQ(events, (std::vector<std::string>{R"(toast {"text":"one"})"}));
  EXPECT_TRUE(toast->gameObject()->activeSelf());
  EXPECT_EQ(toast->text->text(), "one");
  Run(0.06f);
  const float fadingIn = toast->canvasGroup->alpha();
  EXPECT_GT(fadingIn, 0.0f);
  EXPECT_LT(fadingIn, 1.0f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(toast->canvasGroup->alpha(), 1.0f);
  ToastMessage::Show(world, "a longer second message");
  EXPECT_EQ(toast->text->text(), "a longer second message");
  // Counted from the second Show. More than a second has passed since the first, so a toast still
  // on its first timer would be gone by now.
  Run(ToastView::kLifetime - 0.1f);
  EXPECT_TRUE(toast->gameObject()->activeSelf()) << "the second message has its own time";
  EXPECT_LT(toast->canvasGroup->alpha(), 1.0f) << "fading out";
  Run(0.2f);
  EXPECT_FALSE(toast->gameObject()->activeSelf());
}

TEST_F(PanelsTest, ToastPillFitsItsMessage) {
  ToastMessage::Show(world, "ok");
  // Read with no tick in between: Show itself sizes the pill.
  const float shortWidth = toast->body->sizeDelta.x;
  ToastMessage::Show(world, kRewardedNotReady);
  const float longWidth = toast->body->sizeDelta.x;
  EXPECT_GT(longWidth, shortWidth);
  // The pill must be wider than the laid-out text, so that the message keeps a margin inside it.
  EXPECT_GT(longWidth, toast->text->Layout().size.x);
}

}  // namespace
}  // namespace cubby::ui
