// Mediators: bind a controller to a view, subscribing when shown and unsubscribing when hidden.
#pragma once

#include "core/Injectable.h"

namespace cubby::core {

// Mediator<> is the common base, so that mediators of different view types can be kept in one
// list; Mediator<View> is what concrete mediators derive from. Mediators are injected when they
// are attached, so concrete ones declare CUBBY_INJECTABLE(ThisMediator, Mediator<View>, ...).
template <class TView = void>
class Mediator;

template <>
class Mediator<void> : public Injectable {
 public:
  // Detaches from the view: hides, then forgets it.
  virtual void Unmediate() = 0;
};

template <class TView>
class Mediator : public Mediator<void> {
 public:
  // Attaches to view (not owned; must outlive the attachment), then shows.
  void Mediate(TView* view) {
    _view = view;
    Show();
  }
  void Unmediate() override {
    Hide();
    _view = nullptr;
  }

 protected:
  // Subscribes to the view's and the model's events.
  virtual void Show() = 0;
  // Undoes what Show did.
  virtual void Hide() = 0;

  TView* _view = nullptr;
};

}  // namespace cubby::core
