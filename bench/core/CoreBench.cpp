// Cost of invoking a listener list and of injecting an object with ten marked fields.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Context.h"
#include "core/Injector.h"
#include "core/OneListener.h"

namespace cubby::core {
namespace {

// Times two hot paths with their setup kept outside the loops: one call that fans out to n bound
// sinks, and repeated injection of one target from a context filled beforehand.
struct Sink {
  int total = 0;
  void Take(int v) { total += v; }
};

void BM_Invoke(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Sized in full before binding, because Bind is given each element's address and a later growth
  // would move the elements.
  std::vector<Sink> sinks(static_cast<size_t>(n));
  OneListener<int> list;
  for (Sink& s : sinks) list.Add(Bind(&s, &Sink::Take));
  for (auto _ : state) {
    list.Invoke(1);
    // Makes the compiler treat the totals as observed after each pass, so additions from
    // successive passes cannot be merged.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(sinks.front().total);
  // Counts listener calls, not invokes: with n = 10000, one iteration adds 10000 items.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Invoke)->Arg(10)->Arg(10000);

// The number only makes each Dep a distinct type, so the ten fields ask for ten different types.
template <int N>
struct Dep : Injectable {
  CUBBY_INJECTABLE(Dep, Injectable)
};

class TenFields : public Injectable {
 public:
  CUBBY_INJECTABLE(TenFields, Injectable, &TenFields::a, &TenFields::b, &TenFields::c,
                   &TenFields::d, &TenFields::e, &TenFields::f, &TenFields::g, &TenFields::h,
                   &TenFields::i, &TenFields::j)
  Dep<0>* a = nullptr;
  Dep<1>* b = nullptr;
  Dep<2>* c = nullptr;
  Dep<3>* d = nullptr;
  Dep<4>* e = nullptr;
  Dep<5>* f = nullptr;
  Dep<6>* g = nullptr;
  Dep<7>* h = nullptr;
  Dep<8>* i = nullptr;
  Dep<9>* j = nullptr;
};

void BM_InjectTenFields(benchmark::State& state) {
  Context context;
  Injector injector(context);
  Dep<0> d0;
  Dep<1> d1;
  Dep<2> d2;
  Dep<3> d3;
  Dep<4> d4;
  Dep<5> d5;
  Dep<6> d6;
  Dep<7> d7;
  Dep<8> d8;
  Dep<9> d9;
  context.Install(&injector, &d0, &d1, &d2, &d3, &d4, &d5, &d6, &d7, &d8, &d9);
  // Reused by every pass, so its construction is not timed.
  TenFields target;
  for (auto _ : state) {
    injector.Inject(&target);
    benchmark::DoNotOptimize(target.j);
  }
}
BENCHMARK(BM_InjectTenFields);

}  // namespace
}  // namespace cubby::core

BENCHMARK_MAIN();
