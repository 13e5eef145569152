// Reading animator controllers: the shipped ones, and every kind of bad content.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/log/Log.h"

namespace cubby {
namespace {

// A substring search over all the problems, so neither their order nor their full wording matters
// to the caller.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const auto& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

TEST(AnimatorController, ShippedControllersReadCleanly) {
  struct Case {
    const char* file;
    std::vector<std::string> states;
    // How many parameters the file declares; unit.json has none.
    int parameters;
  } cases[] = {
      {"hider.json", {"Idle", "Move", "Sad", "Win"}, 3},
      {"seeker.json", {"Idle", "Move", "Sad", "Win"}, 3},
      {"unit.json", {"Idle", "Walk", "Died"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    auto ctrl = AnimatorController::Load(std::string(CUBBY_SOURCE_DIR) + "/content/anim/" + c.file,
                                         &problems);
    EXPECT_TRUE(problems.empty()) << c.file << ": " << (problems.empty() ? "" : problems[0]);
    // Stops this test on a mismatch, because the loop below indexes both lists by the same i. The
    // order of the states counts too.
    ASSERT_EQ(ctrl->states.size(), c.states.size()) << c.file;
    for (size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(ctrl->states[i].name, c.states[i]);
    EXPECT_EQ(static_cast<int>(ctrl->parameters.size()), c.parameters) << c.file;
    // The default state is held as an index into states, so its name has to be looked up.
    EXPECT_EQ(ctrl->states[static_cast<size_t>(ctrl->defaultState)].name, "Idle");
  }
}

TEST(AnimatorController, ReadsConditionsExitTimesAndDurations) {
  std::vector<std::string> problems;
  // Uses both ways of writing a condition: a bare name wants the parameter true, or false with a
  // leading "!", while an object names the parameter and the wanted value.
  auto c = AnimatorController::Parse(R"({
    "parameters": {"move": true, "sad": false},
    "defaultState": "B",
    "states": [{"name": "A", "motion": "walk", "speed": 2, "loop": false}, {"name": "B"}],
    "transitions": [
      {"from": "Any", "to": "A", "conditions": ["move", {"param": "sad", "equals": false}]},
      {"from": "A", "to": "B", "conditions": ["!move"], "exitTime": 0.5, "duration": 0.25}]
  })",
                                     "test", &problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(c->transitions.size(), 2u);
  // "B" is the second state in the list, so its name has become index 1.
  EXPECT_EQ(c->defaultState, 1);
  EXPECT_EQ(c->parameters[0].defaultValue, true);
  EXPECT_EQ(c->states[0].motion, "walk");
  EXPECT_EQ(c->states[0].speed, 2.0f);
  EXPECT_FALSE(c->states[0].loop);
  const auto& any = c->transitions[0];
  // "Any" is no state of the document; it turns into a marker value in place of a state index.
  EXPECT_EQ(any.from, AnimatorController::kAnyState);
  ASSERT_EQ(any.conditions.size(), 2u);
  // Parameters are numbered in document order, move as 0 and sad as 1, and a condition keeps the
  // number instead of the name.
  EXPECT_EQ(any.conditions[1].parameter, 1);
  EXPECT_FALSE(any.conditions[1].equals);
  const auto& back = c->transitions[1];
  // A flag of its own tells a transition with an exit time from one without, whatever number
  // exitTime holds.
  EXPECT_TRUE(back.hasExitTime);
  EXPECT_EQ(back.exitTime, 0.5f);
  EXPECT_EQ(back.duration, 0.25f);
  EXPECT_FALSE(back.conditions[0].equals);
}

TEST(AnimatorController, BadContentIsReportedByFieldAndDefaulted) {
  // Keeps the expected warnings off stderr; they are still counted, which the comparison with
  // Log::Count below relies on.
  Log::SetStderrLevel(LogLevel::Error);
  struct Case {
    const char* name;
    const char* text;
    // Paths of the fields that must be reported, numbered by their place in the document, so
    // entries that were dropped still count.
    std::vector<std::string> mentions;
    // The states that are left. A document without any gets a single "Idle"; in "bad states" the
    // unnamed one, the second "A" and the number 5 are dropped, while the first "A" stays with its
    // bad fields defaulted.
    std::vector<std::string> states;
    // The transitions that are left. Of the eight bad ones only the seventh is kept: its ends and
    // its condition are valid, and a bad duration or exit time is replaced by a default.
    int transitions;
  } cases[] = {
      {"not json", "{\"states\": [", {"(document)"}, {"Idle"}, 0},
      {"not an object", "[1, 2]", {"(document)"}, {"Idle"}, 0},
      {"no states", R"({"parameters": {"move": false}})", {"states"}, {"Idle"}, 0},
      {"bad states",
       R"({"states": [{"name": ""}, {"name": "A", "speed": "fast", "motion": "dance", "loop": 1},
                      {"name": "A"}, 5]})",
       {"states[0].name", "states[1].speed", "states[1].motion", "states[1].loop", "states[2].name",
        "states[3].name"},
       {"A"},
       0},
      {"bad transitions",
       R"({"parameters": {"go": "yes"},
           "states": [{"name": "A"}, {"name": "B"}],
           "defaultState": "Z",
           "transitions": [
             {"from": "Q", "to": "B"}, {"from": "A", "to": "Q"}, {"from": "A"},
             {"from": "A", "to": "B", "conditions": ["stop"]},
             {"from": "A", "to": "B", "conditions": [7]},
             {"from": "A", "to": "B", "conditions": "go"},
             {"from": "A", "to": "B", "conditions": ["go"], "duration": -1, "exitTime": "soon"},
             "A to B"]})",
       {"parameters.go", "defaultState", "transitions[0].from", "transitions[1].to",
        "transitions[2].to", "transitions[3].conditions[0]", "transitions[4].conditions[0]",
        "transitions[5].conditions", "transitions[6].duration", "transitions[6].exitTime",
        "transitions[7]"},
       {"A", "B"},
       1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    int before = Log::Count(LogLevel::Warning);
    auto ctrl = AnimatorController::Parse(c.text, "bad.json", &problems);
    // Each problem is logged as exactly one warning, so the list and the log cannot drift apart
    // unnoticed.
    EXPECT_EQ(Log::Count(LogLevel::Warning) - before, static_cast<int>(problems.size())) << c.name;
    for (const auto& m : c.mentions)
      EXPECT_TRUE(Mentions(problems, "bad.json: " + m)) << c.name << " should mention " << m;
    ASSERT_EQ(ctrl->states.size(), c.states.size()) << c.name;
    for (size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(ctrl->states[i].name, c.states[i]);
    EXPECT_EQ(static_cast<int>(ctrl->transitions.size()), c.transitions) << c.name;
    // A default state that is unknown, like "Z", or not given falls back to the first state.
    EXPECT_EQ(ctrl->defaultState, 0) << c.name;
  }
}

TEST(AnimatorController, StatesKeepTheBehavioursTheFileNamesWithTheirParameters) {
  std::vector<std::string> problems;
  // The third state mixes three unusable entries with a good one, and the fourth has a string
  // where a list belongs.
  auto c = AnimatorController::Parse(R"({
    "states": [
      {"name": "Look", "behaviours": [{"type": "Turn", "angle": 90, "tags": ["a"]}, {"type": "Wait"}]},
      {"name": "Plain"},
      {"name": "Odd", "behaviours": [{"angle": 3}, 7, {"type": ""}, {"type": "Ok"}]},
      {"name": "Bad", "behaviours": "Turn"}
    ]})",
                                     "graph.json", &problems);
  ASSERT_EQ(c->states.size(), 4u);
  const auto& look = c->states[0].behaviours;
  ASSERT_EQ(look.size(), 2u);
  EXPECT_EQ(look[0].type, "Turn");
  // The parameters are kept as compact JSON text with "type" taken out, nested lists included.
  EXPECT_EQ(look[0].parameters, R"({"angle":90,"tags":["a"]})");
  EXPECT_EQ(look[1].type, "Wait");
  // Without parameters the text is an empty object and not an empty string, so it is still valid
  // JSON.
  EXPECT_EQ(look[1].parameters, "{}");
  EXPECT_TRUE(c->states[1].behaviours.empty());
  // The good entry is number 3 in the file but number 0 here: skipped entries leave no gap, while
  // the messages go on using the file's numbers.
  ASSERT_EQ(c->states[2].behaviours.size(), 1u);
  EXPECT_EQ(c->states[2].behaviours[0].type, "Ok");
  // A list of the wrong type costs the state its behaviours, not its place among the states.
  EXPECT_TRUE(c->states[3].behaviours.empty());
  std::vector<std::string> expected = {
      "states[2].behaviours[0]: a behaviour needs a non-empty \"type\"; skipped",
      "states[2].behaviours[1]: a behaviour needs a non-empty \"type\"; skipped",
      "states[2].behaviours[2]: a behaviour needs a non-empty \"type\"; skipped",
  };
  for (const std::string& e : expected) {
    bool found = false;
    for (const std::string& p : problems) found = found || p.find(e) != std::string::npos;
    EXPECT_TRUE(found) << e << "\nin " << ::testing::PrintToString(problems);
  }
  // Only the path is looked for here, as the wording of this message is not part of the check.
  bool listFault = false;
  for (const std::string& p : problems) listFault = listFault || p.find("states[3].behaviours") != std::string::npos;
  EXPECT_TRUE(listFault) << ::testing::PrintToString(problems);
}

TEST(AnimatorController, BadValuesTakeTheirDefaults) {
  Log::SetStderrLevel(LogLevel::Error);
  // The problems argument is left out, so a caller that does not want the list can do without it.
  auto c = AnimatorController::Parse(
      R"({"states": [{"name": "A", "speed": "fast", "loop": 1, "motion": "dance"}],
          "transitions": [{"from": "A", "to": "A", "duration": -1, "exitTime": "soon"}]})",
      "bad.json");
  // Wrong types give the values a plain state would have: speed 1, looping, no motion.
  EXPECT_EQ(c->states[0].speed, 1.0f);
  EXPECT_TRUE(c->states[0].loop);
  EXPECT_EQ(c->states[0].motion, "");
  // The bad fields do not cost the transition its place, and a state may lead to itself.
  ASSERT_EQ(c->transitions.size(), 1u);
  EXPECT_EQ(c->transitions[0].duration, 0.0f);
  // An unreadable exit time leaves the transition with none at all instead of one at 0.
  EXPECT_FALSE(c->transitions[0].hasExitTime);
}

TEST(AnimatorController, DocumentsOverTheLimitsAreReportedAndNotRead) {
  Log::SetStderrLevel(LogLevel::Error);
  // Builds a list of n states named S0, S1 and so on; the names must differ because a repeated
  // name is itself a problem and the state is dropped.
  auto states = [](size_t n) {
    std::string list = "[";
    for (size_t i = 0; i < n; ++i)
      list += (i ? ",{\"name\":\"S" : "{\"name\":\"S") + std::to_string(i) + "\"}";
    return list + "]";
  };
  // Here n identical entries will do, since repeated transitions are accepted.
  auto transitions = [](size_t n) {
    std::string list = "[";
    for (size_t i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"from":"S0","to":"S0"})";
    return list + "]";
  };
  std::string params = "{";
  // Runs up to and including the limit, which makes 257 parameters, one too many.
  for (size_t i = 0; i <= AnimatorController::kMaxParameters; ++i)
    params += (i ? ",\"p" : "\"p") + std::to_string(i) + "\":false";
  params += "}";
  // Far beyond the 64 levels allowed. The document has to be refused at the limit, as a reader
  // that recursed once for each bracket could run out of stack.
  const size_t depth = 100000;
  struct Case {
    std::string text;
    std::string problem;
    // One in each case: either the document's own S0 or the single default state that stands in
    // when the states were not read.
    size_t states;
    size_t transitions;
  } cases[] = {
      {"{\"states\":" + states(AnimatorController::kMaxStates + 1) + "}",
       "big.json: states: a list of at most 256 entries, found 257; no states", 1, 0},
      {"{\"states\":" + states(1) +
           ",\"transitions\":" + transitions(AnimatorController::kMaxTransitions + 1) + "}",
       "big.json: transitions: a list of at most 1024 entries, found 1025; no transitions", 1, 0},
      {"{\"parameters\":" + params + ",\"states\":" + states(1) + "}",
       "big.json: parameters: at most 256 parameters, found 257; no parameters", 1, 0},
      {"{\"states\":" + std::string(depth, '[') + std::string(depth, ']') + "}",
       "big.json: (document): not JSON (lists and objects nested deeper than 64 levels", 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    auto ctrl = AnimatorController::Parse(c.text, "big.json", &problems);
    ASSERT_FALSE(problems.empty()) << c.problem;
    // With 0 as its second argument rfind tries the start of the string only, so this means
    // "begins with". The limit must also be the first problem reported.
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
    EXPECT_EQ(ctrl->states.size(), c.states) << c.problem;
    // A list that is too long is dropped whole and not cut down to the limit: 1025 transitions
    // leave 0, not 1024.
    EXPECT_EQ(ctrl->transitions.size(), c.transitions) << c.problem;
    EXPECT_TRUE(ctrl->parameters.empty()) << c.problem;
  }
  // At the limits everything is read.
  std::vector<std::string> problems;
  // The limits are inclusive: 256 states and 1024 transitions must pass without a single problem.
  auto full = AnimatorController::Parse(
      "{\"states\":" + states(AnimatorController::kMaxStates) +
          ",\"transitions\":" + transitions(AnimatorController::kMaxTransitions) + "}",
      "full.json", &problems);
  // The message is built only if the check fails, and then there is a first problem to show.
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(full->states.size(), AnimatorController::kMaxStates);
  EXPECT_EQ(full->transitions.size(), AnimatorController::kMaxTransitions);
}

TEST(AnimatorController, ASecondLayerReadsItsStatesPartsAndWeight) {
  std::vector<std::string> problems;
  auto c = AnimatorController::Parse(R"({
    "states": [{"name": "Idle", "motion": "idle"}, {"name": "Walk", "motion": "walk"}],
    "layers": [{"name": "Arms", "weight": 0.5, "parts": ["handL", "armR"], "defaultState": "Rest",
                "states": [{"name": "Walk", "motion": "pump", "speed": 2, "loop": false},
                           {"name": "Rest"}]}]})",
                                     "two.json", &problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  // The base layer counts as well, so one entry under "layers" makes two.
  ASSERT_EQ(c->layerCount(), 2);
  // The base layer is not in this list; its states are in c->states. Entry 0 is therefore the
  // layer that FindState knows as number 1.
  const AnimatorController::Layer& arms = c->layers[0];
  EXPECT_EQ(arms.name, "Arms");
  EXPECT_FLOAT_EQ(arms.weight, 0.5f);
  // One flag for each body part; the two names in the document set positions 2 and 3 whatever
  // order they are listed in.
  const std::array<bool, kBodyPartCount> hands{false, false, true, true, false, false};
  EXPECT_EQ(arms.parts, hands);
  ASSERT_EQ(arms.states.size(), 2u);
  EXPECT_EQ(arms.states[0].motion, "pump");
  EXPECT_FLOAT_EQ(arms.states[0].speed, 2.0f);
  EXPECT_FALSE(arms.states[0].loop);
  EXPECT_TRUE(arms.states[1].motion.empty());
  // "Rest" is the second state of this layer; the index counts within the layer and not over the
  // whole controller.
  EXPECT_EQ(arms.defaultState, 1);
  // Names are looked up within one layer. "Walk" is index 1 in the base layer but 0 in this one,
  // and "Idle" is not here at all.
  EXPECT_EQ(c->FindState("Walk", 1), 0);
  EXPECT_EQ(c->FindState("Idle", 1), -1);
  EXPECT_EQ(c->FindState("Idle", 0), 0);
  // A layer number past the last one gives -1, the same answer as an unknown name.
  EXPECT_EQ(c->FindState("Walk", 2), -1);

  // Without a parts list a layer covers every part at full weight; without layers there is one.
  auto all = AnimatorController::Parse(
      R"({"states": [{"name": "A"}], "layers": [{"states": [{"name": "B", "motion": "win"}]}]})",
      "all.json");
  ASSERT_EQ(all->layerCount(), 2);
  // A layer without a name is called by its number, with the base layer as 0.
  EXPECT_EQ(all->layers[0].name, "layer 1");
  EXPECT_FLOAT_EQ(all->layers[0].weight, 1.0f);
  for (bool part : all->layers[0].parts) EXPECT_TRUE(part);
  EXPECT_EQ(AnimatorController::Parse(R"({"states": [{"name": "A"}]})", "one.json")->layerCount(),
            1);

  // The variant's units have an arms layer over the body.
  problems.clear();
  auto unit = AnimatorController::Load(
      std::string(CUBBY_SOURCE_DIR) + "/content/variant/anim/unit.json", &problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  ASSERT_EQ(unit->layerCount(), 2);
  EXPECT_EQ(unit->layers[0].name, "Arms");
  // The arms layer needs a state for each of these body states, though its index may differ from
  // the one in the base layer.
  for (const char* state : {"Idle", "Walk", "Died"}) EXPECT_GE(unit->FindState(state, 1), 0);
}

TEST(AnimatorController, AMalformedLayerIsReportedByFieldAndLeftOut) {
  Log::SetStderrLevel(LogLevel::Error);
  // Left open at the end: each case adds its "layers" value and the closing brace, so the base
  // layer is the same valid one throughout.
  const std::string base = R"({"states": [{"name": "Idle", "motion": "idle"}], "layers": )";
  // A valid layer on its own; given twice it shows that too many layers are all dropped, not just
  // the extra one.
  const std::string ok = R"({"states": [{"name": "Wave", "motion": "win"}]})";
  struct Case {
    std::string layers;
    std::string problem;
    // 1 means the layer was left out and only the base remains, 2 that it was kept. An
    // out-of-range weight or an unknown part costs the whole layer, while a field that merely has
    // no effect there is reported and ignored.
    int layerCount;
  } cases[] = {
      {R"({"name": "Arms"})", "l.json: layers: expected a list", 1},
      {"[" + ok + "," + ok + "]", "l.json: layers: a list of at most 1 entries, found 2", 1},
      {"[7]", "l.json: layers[0]: expected an object, found a number; layer left out", 1},
      {R"([{"weight": 2, "states": [{"name": "W"}]}])", "l.json: layers[0].weight:", 1},
      {R"([{"weight": "half", "states": [{"name": "W"}]}])", "l.json: layers[0].weight:", 1},
      {R"([{"name": "", "states": [{"name": "W"}]}])", "l.json: layers[0].name:", 1},
      {R"([{"parts": ["handL", "tail"], "states": [{"name": "W"}]}])",
       "l.json: layers[0].parts[1]: expected a body part", 1},
      {R"([{"parts": [], "states": [{"name": "W"}]}])",
       "l.json: layers[0].parts: a layer needs at least one part; layer left out", 1},
      {R"([{"parts": "hands", "states": [{"name": "W"}]}])", "l.json: layers[0].parts:", 1},
      {R"([{"name": "Arms"}])", "l.json: layers[0].states: missing field", 1},
      {R"([{"states": [{"motion": "win"}]}])", "l.json: layers[0].states[0].name:", 1},
      {R"([{"states": []}])", "l.json: layers[0].states: no usable state; layer left out", 1},
      // Kept, with what was wrong said and ignored.
      {R"([{"states": [{"name": "W", "behaviours": [{"type": "X"}]}]}])",
       "l.json: layers[0].states[0].behaviours: behaviours run on the base layer only", 2},
      {R"([{"defaultState": "Nope", "states": [{"name": "W"}]}])",
       "l.json: layers[0].defaultState: expected the name of one of the layer's states", 2},
      {R"([{"transitions": [], "states": [{"name": "W"}]}])",
       "l.json: layers[0].transitions: a layer's states are played by name only", 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    auto ctrl = AnimatorController::Parse(base + c.layers + "}", "l.json", &problems);
    ASSERT_FALSE(problems.empty()) << c.layers;
    // Compares the beginning of the first problem only, so a case may give just the path or as
    // much of the message as matters.
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << c.layers << "\n" << problems[0];
    EXPECT_EQ(ctrl->layerCount(), c.layerCount) << c.layers;
    ASSERT_EQ(ctrl->states.size(), 1u) << "the base layer is read either way: " << c.layers;
  }
}

TEST(AnimatorController, MissingFileGivesTheDefault) {
  Log::SetStderrLevel(LogLevel::Error);
  std::vector<std::string> problems;
  auto c = AnimatorController::Load("no-such-dir/none.json", &problems);
  // Exactly one problem: an unreadable file must not be reported a second time as bad JSON or as
  // missing states.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot be read"), std::string::npos);
  // The caller still gets a usable controller with one state, so it need not handle a failed load
  // separately.
  ASSERT_EQ(c->states.size(), 1u);
  EXPECT_EQ(c->states[0].motion, "idle");
}

}  // namespace
}  // namespace cubby
