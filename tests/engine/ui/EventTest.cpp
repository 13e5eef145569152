// Buttons and the event system: clicks on press and release inside, cancelled or refused clicks,
// canvas groups, drawing order of hits, pointer-over-UI and custom pointer handlers.
#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace cubby {
namespace {

using test::Down;
using test::Move;
using test::Up;

// Feeds scripted pointer events into small UI scenes and checks which element reacts, and how
// often. Positions are offsets from the centre of the canvas; Screen() turns them into screen
// points, and Frame() passes them on as input. Clicks are counted by listeners or by a recording
// component, while pointer-over and tap-point questions go straight to the world's EventSystem.
// Sibling order matters in these scenes, because an element made later covers an earlier one.
class EventTest : public test::UiFixture {};

// Each row gets a World of its own instead of the fixture's, so no press, listener or canvas from
// one row can affect the next. The button sits under a stretched panel with a CanvasGroup, which
// lets a row switch off the button alone or the group above it.
TEST_F(EventTest, ClickNeedsPressAndReleaseInsideAnInteractableButton) {
  struct Case {
    const char* what;
    Vec2 downAt, upAt;
    bool interactable, groupInteractable, groupBlocks;
    int clicks;
  };
  // The button is 400 wide and centred, so it reaches 200 to each side: 199 is just inside its
  // right edge and 400 is well outside.
  const Vec2 in{0, 0}, edge{199, 0}, out{400, 0};
  const Case cases[] = {
      {"press and release inside", in, in, true, true, true, 1},
      {"release elsewhere inside", in, edge, true, true, true, 1},
      {"release outside", in, out, true, true, true, 0},
      {"press outside, release inside", out, in, true, true, true, 0},
      {"not interactable", in, in, false, true, true, 0},
      {"group not interactable", in, in, true, false, true, 0},
      {"group lets the pointer through", in, in, true, true, false, 0},
  };
  for (const Case& c : cases) {
    World w;
    RenderCamera::SetScreenSize(1080, 1920);
    GameObject* cgo = w.CreateGameObject("Canvas");
    cgo->AddComponent<Canvas>();
    RectTransform* panel = RectTransform::Create(w, "Panel", cgo->transform());
    panel->Stretch();
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = c.groupInteractable;
    group->blocksRaycasts = c.groupBlocks;
    RectTransform* rt = RectTransform::Create(w, "Button", panel->transform());
    rt->sizeDelta = {400, 150};
    rt->gameObject()->AddComponent<UiImage>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->interactable = c.interactable;
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    InputSystem& input = w.Service<InputSystem>();
    auto at = [](Vec2 p) { return Vec2{540 + p.x, 960 + p.y}; };
    // Press, move and release go in as separate feeds so that the count can be read between them.
    // A button that fired on the press would be caught here, even in rows that expect one click in
    // the end.
    input.Feed({Down(1, at(c.downAt))});
    EXPECT_EQ(clicks, 0) << c.what << ": nothing fires on the press";
    input.Feed({Move(1, at(c.upAt))});
    input.Feed({Up(1, at(c.upAt))});
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(EventTest, PressedLookWhileHeld) {
  int clicks = 0;
  Button* b = MakeButton("Play", {0, 0}, {300, 120}, &clicks);
  auto* img = b->gameObject()->GetComponent<UiImage>();
  UiGeometry g;
  // The tint is read after a geometry build here and again after each change of state below. The
  // build is the step between changing the button and looking at its colour.
  world.Service<UiSystem>().BuildGeometry(g);
  EXPECT_EQ(img->tint(), b->normalColor);
  // Vertices 0 and 2 are opposite corners of the first quad, so their difference in x is the drawn
  // width. The same two indices are read again while the button is held.
  float normalWidth = g.positions[2].x - g.positions[0].x;

  Frame({Down(0, Screen({0, 0}))});
  EXPECT_TRUE(b->isPressed());
  world.Service<UiSystem>().BuildGeometry(g);
  EXPECT_EQ(img->tint(), b->pressedColor);
  EXPECT_LT(g.positions[2].x - g.positions[0].x, normalWidth) << "a held button shrinks a little";

  Frame({Up(0, Screen({0, 0}))});
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  world.Service<UiSystem>().BuildGeometry(g);
  EXPECT_EQ(img->tint(), b->disabledColor);
}

TEST_F(EventTest, TheElementDrawnLastIsHitFirst) {
  int under = 0, over = 0;
  MakeButton("Under", {0, 0}, {400, 400}, &under);
  // Under covers x from -200 to 200 and Over covers 0 to 200. A tap at 150 is therefore inside
  // both, while one at -150 can only reach Under.
  MakeButton("Over", {100, 0}, {200, 200}, &over);
  auto tap = [&](Vec2 p) { Frame({Down(1, Screen(p)), Up(1, Screen(p))}); };
  tap({150, 0});  // both contain it: the later sibling is on top
  tap({-150, 0});
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);

  // A canvas with a higher sort order is on top of an earlier one.
  GameObject* topCanvas = world.CreateGameObject("Top");
  topCanvas->AddComponent<Canvas>()->sortOrder = 5;
  int top = 0;
  // This button covers x from -200 to -100, the part of Under that was tapped before. The same tap
  // must now raise top and leave under at 1.
  MakeButton("TopButton", {-150, 0}, {100, 100}, &top, topCanvas->transform());
  tap({-150, 0});
  EXPECT_EQ(top, 1);
  EXPECT_EQ(under, 1);
}

TEST_F(EventTest, PointerOverUi) {
  int clicks = 0;
  MakeButton("Button", {0, 0}, {200, 200}, &clicks);
  Panel("Decoration", {0, 500}, {200, 200})->raycastTarget = false;
  auto* label = Rect("Label", {0, -500}, {200, 200})->gameObject()->AddComponent<Text>();
  label->SetText("x");
  UiImage* hidden = Panel("Hidden", {0, 800}, {200, 200});
  hidden->gameObject()->SetActive(false);

  EventSystem& es = world.Service<EventSystem>();
  struct Case {
    const char* what;
    Vec2 at;
    bool over;
  };
  const Case cases[] = {
      {"on a button", {0, 0}, true},
      {"beside it", {300, 0}, false},
      {"on a graphic that is not a raycast target", {0, 500}, false},
      {"on a text (not a target by default)", {0, -500}, false},
      {"on an inactive object", {0, 800}, false},
  };
  for (const Case& c : cases) {
    // Finger 3 is pressed and lifted once per row, so each row starts with the pointer over
    // nothing.
    Frame({Down(3, Screen(c.at))});
    EXPECT_EQ(es.IsPointerOverUI(3), c.over) << c.what;
    Frame({Up(3, Screen(c.at))});
    EXPECT_FALSE(es.IsPointerOverUI(3)) << c.what << ": a lifted finger is over nothing";
  }
  EXPECT_FALSE(es.IsPointerOverUI(42)) << "unknown pointer";
  // Pointer 0 only moves here and is never pressed, unlike finger 3 above, which had to be down to
  // count.
  Frame({Move(0, Screen({0, 0}))});
  EXPECT_TRUE(es.IsPointerOverUI(0)) << "the hovering mouse counts";
}

TEST_F(EventTest, CustomHandlersGetDownDragAndUp) {
  struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IDragHandler {
    std::vector<std::string> log;
    void OnPointerDown(const PointerEventData& e) override {
      log.push_back("down " + std::to_string(e.pointerId));
    }
    void OnDrag(const PointerEventData& e) override {
      log.push_back("drag " + std::to_string(int(e.delta.x)));
    }
    void OnPointerUp(const PointerEventData& e) override {
      log.push_back("up " + std::to_string(int(e.position.x - e.pressPosition.x)));
    }
  };
  UiImage* area = Panel("Area", {0, 0}, {400, 400});
  // The handler sits on the parent; the hit graphic is a child without handlers.
  UiImage* child = Panel("Child", {0, 0}, {100, 100}, area->transform());
  auto* rec = area->gameObject()->AddComponent<Recorder>();
  Vec2 p = Screen({0, 0});
  // The area reaches 200 to each side, so the last move and the release at +600 are far outside
  // it, yet the handler that took the press still gets them. Each delta is measured from the
  // previous event: 10 - 0 = 10, then 600 - 10 = 590. The release is measured from the press: 600.
  Frame({Down(2, p), Move(2, p + Vec2{10, 0}), Move(2, p + Vec2{600, 0}), Up(2, p + Vec2{600, 0})});
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down 2", "drag 10", "drag 590", "up 600"}));
  EXPECT_NE(child, nullptr);
}

TEST_F(EventTest, ScreenPointOfANamedElement) {
  Rect("Play", {100, -200}, {300, 100})->gameObject()->AddComponent<UiImage>();
  EventSystem& es = world.Service<EventSystem>();
  Vec2 p;
  ASSERT_TRUE(es.ScreenPointOf("Play", p));
  EXPECT_NEAR(p.x, Screen({100, -200}).x, 1e-3f);
  EXPECT_NEAR(p.y, Screen({100, -200}).y, 1e-3f);
  EXPECT_FALSE(es.ScreenPointOf("Missing", p));
}

TEST_F(EventTest, TapPointOnlyWhereAFingerWouldReachTheElement) {
  struct Case {
    const char* what;
    const char* tapped;
    bool reachable;
  };
  // A button with a label inside, a panel under a cover, a hidden element and one off screen.
  Panel("Button", {0, 0}, {300, 100});
  // The label has no graphic of its own, so a tap on it lands on the button around it. It must
  // still count as reachable.
  Rect("Label", {0, 0}, {200, 50}, world.Find("Button")->transform());
  Panel("Covered", {0, 400}, {200, 100});
  // Cover is made after Covered, has the same centre and is larger both ways, so no point of
  // Covered is left free to tap.
  Panel("Cover", {0, 400}, {400, 200});
  Panel("Faded", {0, -400}, {200, 100})->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  Panel("NotATarget", {300, -600}, {200, 100})->raycastTarget = false;
  Panel("OffScreen", {5000, 0}, {200, 100});
  const Case cases[] = {
      {"a button", "Button", true},
      {"a label inside a button", "Label", true},
      {"under another element", "Covered", false},
      {"the element on top", "Cover", true},
      {"fully transparent", "Faded", false},
      {"not a raycast target", "NotATarget", false},
      {"off screen", "OffScreen", false},
      {"no such element", "Missing", false},
  };
  EventSystem& es = world.Service<EventSystem>();
  for (const Case& c : cases) {
    Vec2 p{-1, -1};
    EXPECT_EQ(es.TapPoint(c.tapped, p), c.reachable) << c.what;
    if (c.reachable) {
      // A reachable element is tapped at its centre, the same point ScreenPointOf gives. For the
      // other rows only the refusal is checked, not what p holds afterwards.
      Vec2 centre;
      ASSERT_TRUE(es.ScreenPointOf(c.tapped, centre));
      EXPECT_NEAR(p.x, centre.x, 1e-3f) << c.what;
      EXPECT_NEAR(p.y, centre.y, 1e-3f) << c.what;
    }
  }
}

}  // namespace
}  // namespace cubby
