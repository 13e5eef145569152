// SafeInvoke: empty callbacks are skipped, failures reach the handler or the caller.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/ActionExtentions.h"

namespace cubby::core {
namespace {

// Invokes callbacks through ActionExtentions and checks that an empty one returns quietly while a
// bound one runs with its arguments in order. The failing cases follow both routes of an
// exception: out to the caller when no handler is given, or into the ExceptionHandler as an
// exception_ptr.
TEST(SafeInvokeTest, EmptyCallbacksDoNothingAndBoundOnesGetTheirArguments) {
  ActionExtentions::SafeInvoke(Callback<>());
  ActionExtentions::SafeInvoke(Callback<int, int, int, int>(), 1, 2, 3, 4);
  ActionExtentions::SafeInvoke(Callback<int>(), 1, ExceptionHandler());

  int sum = 0;
  ActionExtentions::SafeInvoke(Callback<int, int, int, int>([&](int a, int b, int c, int d) {
                                 // Each argument gets its own decimal digit, so 1, 2, 3, 4 give
                                 // 1234 and swapping two of them changes the sum.
                                 sum = a * 1000 + b * 100 + c * 10 + d;
                               }),
                               1, 2, 3, 4);
  EXPECT_EQ(sum, 1234);
}

TEST(SafeInvokeTest, WithoutAHandlerAFailurePropagates) {
  Callback<> failing([] { throw std::runtime_error("no"); });
  EXPECT_THROW(ActionExtentions::SafeInvoke(failing), std::runtime_error);
}

TEST(SafeInvokeTest, WithAHandlerAnyFailureIsHandedOverAndTheCallReturns) {
  std::string caught;
  ExceptionHandler handler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      caught = ex.what();
    } catch (int code) {
      caught = "int " + std::to_string(code);
    }
  });
  ActionExtentions::SafeInvoke(Callback<int, int>([](int, int) { throw std::logic_error("bad"); }),
                               1, 2, handler);
  EXPECT_EQ(caught, "bad");
  // An int is not a std::exception, so only the handler's second catch can take it.
  ActionExtentions::SafeInvoke(Callback<>([] { throw 7; }), handler);
  EXPECT_EQ(caught, "int 7");
}

}  // namespace
}  // namespace cubby::core
