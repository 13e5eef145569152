// Contexts and the injector: registration by concrete class, child contexts, inherited marked
// fields, the per-class cache and the failures.
#include <gtest/gtest.h>

#include "core/Context.h"
#include "core/Injector.h"

namespace cubby::core {
namespace {

// Covers how objects registered in a context reach the marked fields of other objects.
// CUBBY_INJECTABLE names a class, its parent and the fields to fill; the injector looks up each
// field's class in its context and sets the pointer. The fixture registers one object of each
// needed class in a root context, and the tests then inject controllers, replace or remove
// registrations, or add a child context. Contexts hold plain addresses, so the registered objects
// stay owned by the fixture or the test.
struct Config : Injectable {
  CUBBY_INJECTABLE(Config, Injectable)
  int level = 0;
};
struct Model : Injectable {
  CUBBY_INJECTABLE(Model, Injectable)
};
struct Audio : Injectable {
  CUBBY_INJECTABLE(Audio, Injectable)
};
// A class from outside the framework: registered under its static class, never injected into.
struct PlainService {
  int id = 0;
};

// Marks only _config. Controller names this class as its parent, which is how the inherited field
// gets filled as well.
class BaseController : public Injectable {
 public:
  CUBBY_INJECTABLE(BaseController, Injectable, &BaseController::_config)
  Config* config() const { return _config; }

 protected:
  Config* _config = nullptr;
};

// A second base before the injectable one, so the controller's parts sit at different addresses.
struct Padding {
  virtual ~Padding() = default;
  long pad[3] = {1, 2, 3};
};

class Controller : public Padding, public BaseController {
 public:
  // The order of this list matters: fields are filled in it, and the test for a missing
  // registration relies on _model coming before _audio and _context after it.
  CUBBY_INJECTABLE(Controller, BaseController, &Controller::_model, &Controller::_audio,
                   &Controller::_context, &Controller::_service)
  Model* model() const { return _model; }
  Audio* audio() const { return _audio; }
  Context* context() const { return _context; }
  PlainService* service() const { return _service; }

 private:
  Model* _model = nullptr;
  Audio* _audio = nullptr;
  Context* _context = nullptr;
  PlainService* _service = nullptr;
};

class InjectionTest : public ::testing::Test {
 protected:
  InjectionTest() : injector_(root_) {
    root_.Install(&injector_, &config_, &model_, &audio_, &service_);
  }

  // Declared before injector_, which is constructed from it.
  Context root_;
  Injector injector_;
  Config config_;
  Model model_;
  Audio audio_;
  PlainService service_;
};

TEST_F(InjectionTest, FillsOwnAndInheritedFieldsByExactClass) {
  Controller c;
  injector_.Inject(&c);
  EXPECT_EQ(c.model(), &model_);
  EXPECT_EQ(c.audio(), &audio_);
  EXPECT_EQ(c.config(), &config_);
  EXPECT_EQ(c.context(), &root_);
  EXPECT_EQ(c.service(), &service_);
}

TEST_F(InjectionTest, AnObjectIsRegisteredUnderItsConcreteClassEvenThroughABasePointer) {
  Controller c;
  BaseController* asBase = &c;
  root_.Install(asBase);
  // The base part sits behind Padding, at another address than the whole object. The context must
  // give back the address of the full Controller, not the pointer it was passed.
  EXPECT_EQ(root_.Get<Controller>(), &c);
  EXPECT_FALSE(root_.Has(KeyOf<BaseController>()));
  EXPECT_THROW(root_.Get<BaseController>(), MissingKeyError);
  // The cast demands the exact registered class; even a true base of it is refused.
  EXPECT_THROW(Context::Cast<BaseController>(root_.Get(KeyOf<Controller>())), InvalidCastError);
}

TEST_F(InjectionTest, MissingRegistrationFailsAtThatFieldWithTheEarlierFieldsSet) {
  Context partial;
  Injector injector(partial);
  partial.Install(&model_);  // Audio, Context's peers and Config are not all there
  Controller c;
  try {
    injector.Inject(&c);
    FAIL() << "expected MissingKeyError";
  } catch (const MissingKeyError& e) {
    // Config is missing too, yet Audio is the class reported, so a class's own fields are filled
    // before the inherited ones.
    EXPECT_EQ(ShortTypeName(e.ClassName()), "Audio");
  }
  EXPECT_EQ(c.model(), &model_) << "the field before the missing one is set";
  EXPECT_EQ(c.audio(), nullptr);
  EXPECT_EQ(c.context(), nullptr) << "fields after the missing one are untouched";
}

TEST_F(InjectionTest, CachesOneEntryPerClassIncludingClassesWithoutFields) {
  Controller a, b;
  injector_.Inject(&a);
  injector_.Inject(&b);
  // Two controllers share one entry, and the fields inherited from BaseController do not add a
  // second.
  EXPECT_EQ(injector_.CachedClassCount(), 1);
  Model untouched;
  injector_.Inject(&untouched);
  EXPECT_EQ(injector_.CachedClassCount(), 2);
  injector_.Inject(static_cast<Model*>(nullptr));
  EXPECT_EQ(injector_.CachedClassCount(), 2);
}

TEST_F(InjectionTest, InjectingAgainUsesTheCurrentRegistrations) {
  Controller c;
  injector_.Inject(&c);
  Model replacement;
  root_.Install(&replacement);  // silently replaces the first Model
  // The cache must hold only which fields to fill, not the objects found for them; otherwise the
  // old Model would come back here.
  injector_.Inject(&c);
  EXPECT_EQ(c.model(), &replacement);
}

TEST_F(InjectionTest, ChildContextCopiesTheParentAtBirthAndRegistersItself) {
  Context child(root_);
  Injector childInjector(child);
  Controller controller;
  // The child was born with a copy of the root's injector entry. This replaces it in the child
  // alone.
  child.Install(&controller, &childInjector);

  Audio later;
  root_.Install(&later);  // after the child was made: the child does not see it

  EXPECT_EQ(child.Get<Context>(), &child);
  EXPECT_EQ(root_.Get<Context>(), &root_);
  EXPECT_EQ(child.Get<Injector>(), &childInjector);
  EXPECT_EQ(root_.Get<Injector>(), &injector_);
  EXPECT_EQ(child.Get<Config>(), &config_);
  EXPECT_EQ(child.Get<Audio>(), &audio_);
  EXPECT_EQ(root_.Get<Audio>(), &later);
  EXPECT_THROW(root_.Get<Controller>(), MissingKeyError);

  childInjector.Inject(&controller);
  // A child registers itself in place of the copied root entry, so objects injected through it
  // receive the child.
  EXPECT_EQ(controller.context(), &child);
}

TEST_F(InjectionTest, ApplyInstallInjectsEveryRegisteredObjectInOrder) {
  Controller c;
  root_.Install(&c);
  // Needs an injector registered in the context itself, which the fixture has done.
  root_.ApplyInstall();
  EXPECT_EQ(c.model(), &model_);
  EXPECT_EQ(c.config(), &config_);
  ASSERT_GE(root_.Objects().size(), 2u);
  // A context registers itself first, before anything is installed.
  EXPECT_EQ(root_.Objects()[0].address, static_cast<void*>(&root_));

  // It holds nothing but itself, so the search for an injector is what throws.
  Context noInjector;
  EXPECT_THROW(noInjector.ApplyInstall(), MissingKeyError);
}

// Its marked field's class is never registered, so injecting it always fails.
struct NeedsNothingRegistered : Injectable {
  CUBBY_INJECTABLE(NeedsNothingRegistered, Injectable, &NeedsNothingRegistered::_missing)
  struct Unregistered* _missing = nullptr;
};

TEST_F(InjectionTest, ApplyInstallStopsAtTheFirstFailingObjectInRegistrationOrder) {
  Controller before;
  NeedsNothingRegistered failing;
  BaseController after;
  root_.Install(&before, &failing, &after);
  EXPECT_THROW(root_.ApplyInstall(), MissingKeyError);
  EXPECT_EQ(before.model(), &model_) << "installed before the failing object: injected";
  EXPECT_EQ(after.config(), nullptr) << "installed after it: not reached";
}

TEST_F(InjectionTest, UninstallRemovesByConcreteClass) {
  root_.Uninstall(&audio_);
  EXPECT_FALSE(root_.Has(KeyOf<Audio>()));
  EXPECT_EQ(root_.Get<Model>(), &model_);
  Controller c;
  // Controller marks an Audio field, so its injection now fails.
  EXPECT_THROW(injector_.Inject(&c), MissingKeyError);
}

}  // namespace
}  // namespace cubby::core
