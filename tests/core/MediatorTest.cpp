// Mediators: attaching shows, detaching hides and forgets the view; mixed view types share a list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Mediator.h"

namespace cubby::core {
namespace {

// Follows a mediator from attaching to a view to leaving it, with two unrelated view types. Each
// view keeps its own log, which outlives the detaching and shows which hooks ran and in what
// order.
struct ScoreView {
  std::vector<std::string> log;
};
struct MenuView {
  std::vector<std::string> log;
};

template <class View>
class LoggingMediator : public Mediator<View> {
 public:
  CUBBY_INJECTABLE(LoggingMediator, Mediator<View>)
  View* view() const { return this->_view; }

 protected:
  void Show() override { this->_view->log.push_back("show"); }
  void Hide() override { this->_view->log.push_back(this->_view ? "hide with view" : "hide"); }
};

TEST(MediatorTest, MediateShowsAndUnmediateHidesThenForgetsTheView) {
  ScoreView score;
  MenuView menu;
  auto scoreMediator = std::make_unique<LoggingMediator<ScoreView>>();
  auto menuMediator = std::make_unique<LoggingMediator<MenuView>>();
  scoreMediator->Mediate(&score);
  menuMediator->Mediate(&menu);
  EXPECT_EQ(scoreMediator->view(), &score);

  // Mediator<> is the common base without a view type, which lets mediators of different views
  // share one list.
  std::vector<Mediator<>*> all{scoreMediator.get(), menuMediator.get()};
  // Hide runs while the view is still set, and only then is the pointer cleared; in the other
  // order Hide could not reach its view.
  for (Mediator<>* m : all) m->Unmediate();
  EXPECT_EQ(score.log, (std::vector<std::string>{"show", "hide with view"}));
  EXPECT_EQ(menu.log, (std::vector<std::string>{"show", "hide with view"}));
  EXPECT_EQ(scoreMediator->view(), nullptr);
}

}  // namespace
}  // namespace cubby::core
