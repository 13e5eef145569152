// The animator controller reader: tolerant of bad content, explicit about what it skipped.
#include "engine/anim/AnimatorController.h"

#include <cmath>

#include "engine/anim/PoseClip.h"
#include "engine/json/Json.h"
#include "engine/json/JsonReader.h"
#include "engine/log/Log.h"

namespace cubby {

namespace {

// Records every problem through the shared document reader, as warnings labelled with the
// source; Parse logs them and hands them to the caller at the end.
class Reader {
 public:
  explicit Reader(const std::string& source) : r_(source, JsonReader::Severity::Warning) {}

  JsonReader& json() { return r_; }
  void Problem(const std::string& field, const std::string& message) { r_.Warning(field, message); }

  // A finite number at obj[key], else fallback (with a problem when present but wrong).
  float Number(const Json& obj, const char* key, const std::string& where, float fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    auto v = r_.Number(*it, JsonReader::Key(where, key), "using " + Format(fallback));
    return v ? static_cast<float>(*v) : fallback;
  }
  bool Bool(const Json& obj, const char* key, const std::string& where, bool fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    auto v = r_.Bool(*it, JsonReader::Key(where, key),
                     std::string("using ") + (fallback ? "true" : "false"));
    return v ? *v : fallback;
  }
  // Used in "using ..." messages. std::to_string writes six decimals, so 1.0f starts as
  // "1.000000", loses its zeros to become "1." and then loses the point. For 0 the loop stops at
  // the point, so the leading digit survives.
  static std::string Format(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  // Logs every problem and hands them to problems when given.
  void Report(std::vector<std::string>* problems) {
    // The reader keeps its warnings, so a second call would log and append them all again; Parse
    // and Load each report a Reader once. Lines are appended, so what the caller already had in
    // problems stays.
    for (const std::string& line : r_.warnings()) {
      Log::Warning(line);
      if (problems) problems->push_back(line);
    }
  }

 private:
  JsonReader r_;
};

// The position a parameter gets here is the index ReadCondition stores in transitions, so entries
// must not be reordered or removed once the transitions are read.
void ReadParameters(const Json& root, AnimatorController& c, Reader& r) {
  auto it = root.find("parameters");
  if (it == root.end()) return;
  if (!it->is_object()) {
    r.Problem("parameters", std::string("expected an object of name: default, found ") +
                                JsonTypeName(*it) + "; no parameters");
    return;
  }
  // An oversized object is dropped whole, not cut to the limit. Transitions whose conditions name
  // its parameters are then skipped too, because FindParameter no longer finds them.
  if (it->size() > AnimatorController::kMaxParameters) {
    r.Problem("parameters", "at most " + std::to_string(AnimatorController::kMaxParameters) +
                                " parameters, found " + std::to_string(it->size()) +
                                "; no parameters");
    return;
  }
  for (auto p = it->begin(); p != it->end(); ++p) {
    // A value of the wrong type still yields a parameter, with default false, so conditions that
    // name it keep resolving.
    bool value = false;
    if (p->is_boolean())
      value = p->get<bool>();
    else
      r.Problem("parameters." + p.key(), "expected true or false; using false");
    c.parameters.push_back({p.key(), value});
  }
}

// Exact, case-sensitive match over the list, shared by the base layer and the layers over it. The
// result is an index into that same vector, which is what transitions and defaultState store.
int FindIn(const std::vector<AnimatorController::State>& states, std::string_view name) {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// The states of obj["states"] into out; path names obj in messages ("" for the document).
// Behaviours are read only where allowed (the base layer); elsewhere they are reported.
void ReadStateList(const Json& obj, const std::string& path, std::vector<AnimatorController::State>& out,
                   bool allowBehaviours, Reader& r) {
  // Gives "states" for the document itself and, for example, "layers[0].states" for a layer.
  const std::string listPath = path.empty() ? std::string("states") : path + ".states";
  auto it = obj.find("states");
  if (it == obj.end()) {
    r.Problem(listPath, "missing field");
    return;
  }
  // On failure out stays empty, which the callers treat as no usable state: Read falls back to the
  // default controller and ReadLayer rejects the layer.
  if (!r.json().List(*it, listPath, AnimatorController::kMaxStates, "no states")) return;
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& s = (*it)[i];
    // Built from the position in the document, not in out, so messages still point at the right
    // entry after earlier ones were skipped.
    std::string where = listPath + "[" + std::to_string(i) + "]";
    // The order of the tests matters: "name" is looked at only in an object that has it, and read
    // as a string only once it is known to be one.
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
        s["name"].get<std::string>().empty()) {
      r.Problem(where + ".name", "a state needs a non-empty name; skipped");
      continue;
    }
    AnimatorController::State state;
    state.name = s["name"].get<std::string>();
    // The first state with a name wins. Names must stay unique within a list because transitions,
    // defaultState and lookups by name could not reach a second one.
    if (FindIn(out, state.name) >= 0) {
      r.Problem(where + ".name", "a second state named \"" + state.name + "\"; skipped");
      continue;
    }
    // A wrong or unknown clip leaves motion empty but keeps the state, so transitions to and from
    // it still resolve.
    if (auto m = s.find("motion"); m != s.end()) {
      if (!m->is_string())
        r.Problem(where + ".motion", "expected a pose clip name; the state has no pose");
      else if (!FindPoseClip(m->get<std::string>()))
        r.Problem(where + ".motion",
                  "no pose clip \"" + m->get<std::string>() + "\"; the state has no pose");
      else
        state.motion = m->get<std::string>();
    }
    state.speed = r.Number(s, "speed", where, 1.0f);
    state.loop = r.Bool(s, "loop", where, true);
    if (auto b = s.find("behaviours"); b != s.end() && !allowBehaviours) {
      r.Problem(where + ".behaviours", "behaviours run on the base layer only; ignored");
    } else if (b != s.end()) {
      if (!r.json().List(*b, where + ".behaviours", AnimatorController::kMaxBehaviours,
                         "the state has no behaviours")) {
      } else {
        for (size_t k = 0; k < b->size(); ++k) {
          const Json& e = (*b)[k];
          std::string at = where + ".behaviours[" + std::to_string(k) + "]";
          // For a non-object, end() is a placeholder; the is_object test comes first in the
          // condition below, so it is never dereferenced.
          auto type = e.is_object() ? e.find("type") : e.end();
          if (!e.is_object() || type == e.end() || !type->is_string() ||
              type->get<std::string>().empty()) {
            r.Problem(at, "a behaviour needs a non-empty \"type\"; skipped");
            continue;
          }
          // The entry is const, so "type" is erased from a copy. The type iterator points into the
          // original and stays valid for the push below. For example, {"type": "Spin", "rate": 2}
          // is stored as type Spin with parameters {"rate":2}.
          Json parameters = e;
          parameters.erase("type");
          state.behaviours.push_back({type->get<std::string>(), DumpCompact(parameters)});
        }
      }
    }
    out.push_back(std::move(state));
  }
}

void ReadStates(const Json& root, AnimatorController& c, Reader& r) {
  ReadStateList(root, "", c.states, true, r);
}

// One layer over the base, or false (with the reason reported) when it is not well formed.
bool ReadLayer(const Json& l, const std::string& where, AnimatorController::Layer& layer,
               Reader& r) {
  if (!l.is_object()) {
    r.Problem(where, std::string("expected an object, found ") + JsonTypeName(l) +
                         "; layer left out");
    return false;
  }
  // The name is optional: without one the layer keeps the name ReadLayers gave it. A name that is
  // present but wrong costs the whole layer.
  if (auto n = l.find("name"); n != l.end()) {
    auto name = r.json().String(*n, JsonReader::Key(where, "name"), true, "layer left out");
    if (!name) return false;
    layer.name = *name;
  }
  // Unlike a state's speed, a bad weight is not replaced by a default; the layer is rejected.
  // Without the field the Layer's initial weight of 1 stands.
  if (auto w = l.find("weight"); w != l.end()) {
    auto weight = r.json().Number(*w, JsonReader::Key(where, "weight"), 0.0, 1.0, "layer left out");
    if (!weight) return false;
    layer.weight = static_cast<float>(*weight);
  }
  if (auto p = l.find("parts"); p != l.end()) {
    const std::string partsPath = JsonReader::Key(where, "parts");
    if (!r.json().List(*p, partsPath, kBodyPartCount, "layer left out")) return false;
    if (p->empty()) {
      r.Problem(partsPath, "a layer needs at least one part; layer left out");
      return false;
    }
    // A new Layer has all parts switched on, so they are cleared before the listed ones are set.
    // ["handL", "handR"] leaves just indices 2 and 3 true; without the clearing the list would
    // have no effect.
    layer.parts.fill(false);
    for (size_t k = 0; k < p->size(); ++k) {
      const Json& e = (*p)[k];
      // Matching ignores case and takes "armL" and "armR" as the hands, so two entries may set the
      // same flag, which does no harm.
      std::optional<BodyPart> part =
          e.is_string() ? BodyPartFromName(e.get<std::string>()) : std::nullopt;
      if (!part) {
        r.Problem(partsPath + "[" + std::to_string(k) + "]",
                  "expected a body part (body, head, handL, handR, footL, footR); layer left out");
        return false;
      }
      layer.parts[static_cast<size_t>(*part)] = true;
    }
  }
  if (l.find("transitions") != l.end())
    r.Problem(JsonReader::Key(where, "transitions"),
              "a layer's states are played by name only; ignored");
  // Taken after the transitions warning above, so that the comparison below counts just what
  // ReadStateList reports. An empty "states" list adds no warning, so the field itself gets the
  // message; if entries were already reported, the layer gets a summary instead.
  const size_t before = r.json().warnings().size();
  ReadStateList(l, where, layer.states, false, r);
  if (layer.states.empty()) {
    if (r.json().warnings().size() == before)
      r.Problem(JsonReader::Key(where, "states"), "no usable state; layer left out");
    else
      r.Problem(where, "no usable state; layer left out");
    return false;
  }
  // states[0] is there to fall back on because an empty list has returned above. Without the
  // field, defaultState keeps its initial 0.
  if (auto d = l.find("defaultState"); d != l.end()) {
    int index = d->is_string() ? layer.FindState(d->get<std::string>()) : -1;
    if (index < 0)
      r.Problem(JsonReader::Key(where, "defaultState"),
                "expected the name of one of the layer's states; using \"" +
                    layer.states[0].name + "\"");
    layer.defaultState = index < 0 ? 0 : index;
  }
  return true;
}

void ReadLayers(const Json& root, AnimatorController& c, Reader& r) {
  auto it = root.find("layers");
  if (it == root.end()) return;
  // The limit counts the base layer, so the list may hold one entry.
  if (!r.json().List(*it, "layers", AnimatorController::kMaxLayers - 1, "no layer over the base"))
    return;
  for (size_t i = 0; i < it->size(); ++i) {
    AnimatorController::Layer layer;
    // Set before reading so a layer without a name still has one. Numbering starts at 1 because
    // layer 0 is the base.
    layer.name = "layer " + std::to_string(i + 1);
    if (ReadLayer((*it)[i], "layers[" + std::to_string(i) + "]", layer, r))
      c.layers.push_back(std::move(layer));
  }
}

// Writes out only on success. A false result costs the whole transition: dropping just the
// condition would let the transition fire in cases the document ruled out.
bool ReadCondition(const Json& j, const std::string& where, AnimatorController& c, Reader& r,
                   AnimatorController::Condition& out) {
  std::string param;
  bool equals = true;
  if (j.is_string()) {
    param = j.get<std::string>();
    // "!move" becomes the name "move" with equals false. One "!" is removed, so "!!move" looks for
    // a parameter called "!move". The object form takes its name literally.
    if (!param.empty() && param[0] == '!') {
      equals = false;
      param.erase(0, 1);
    }
  } else if (j.is_object() && j.contains("param") && j["param"].is_string()) {
    param = j["param"].get<std::string>();
    if (auto e = j.find("equals"); e != j.end()) {
      if (!e->is_boolean()) {
        r.Problem(where + ".equals", "expected true or false; transition skipped");
        return false;
      }
      equals = e->get<bool>();
    }
  } else {
    r.Problem(where, "expected \"name\", \"!name\" or {\"param\", \"equals\"}; transition skipped");
    return false;
  }
  int index = c.FindParameter(param);
  if (index < 0) {
    r.Problem(where, "no parameter \"" + param + "\"; transition skipped");
    return false;
  }
  out = {index, equals};
  return true;
}

// Needs the parameters and base states already in c, since names are turned into indices here.
void ReadTransitions(const Json& root, AnimatorController& c, Reader& r) {
  auto it = root.find("transitions");
  if (it == root.end()) return;
  if (!r.json().List(*it, "transitions", AnimatorController::kMaxTransitions, "no transitions"))
    return;
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& t = (*it)[i];
    std::string where = "transitions[" + std::to_string(i) + "]";
    if (!t.is_object()) {
      r.Problem(where, "expected an object; skipped");
      continue;
    }
    AnimatorController::Transition tr;
    auto stateField = [&](const char* key, bool allowAny, int& out) {
      auto f = t.find(key);
      if (f == t.end() || !f->is_string()) {
        r.Problem(where + "." + key, "expected a state name; transition skipped");
        return false;
      }
      std::string name = f->get<std::string>();
      // kAnyState and a failed FindState are both -1, so "Any" has to return before the lookup;
      // otherwise it would be rejected as a missing state. "Any" is special for "from" alone; as
      // "to" it is an ordinary state name.
      if (allowAny && name == "Any") {
        out = AnimatorController::kAnyState;
        return true;
      }
      out = c.FindState(name);
      if (out < 0) r.Problem(where + "." + key, "no state \"" + name + "\"; transition skipped");
      return out >= 0;
    };
    // A bad "from" ends the test, so "to" is then neither read nor reported.
    if (!stateField("from", true, tr.from) || !stateField("to", false, tr.to)) continue;
    bool ok = true;
    if (auto conds = t.find("conditions"); conds != t.end()) {
      if (!conds->is_array()) {
        r.Problem(where + ".conditions", std::string("expected a list, found ") +
                                             JsonTypeName(*conds) + "; transition skipped");
        continue;
      }
      // Stops at the first bad condition, so later ones in the list go unreported. ok carries the
      // failure out, as a continue in here would act on this inner loop.
      for (size_t k = 0; k < conds->size() && ok; ++k) {
        AnimatorController::Condition cond;
        ok = ReadCondition((*conds)[k], where + ".conditions[" + std::to_string(k) + "]", c, r,
                           cond);
        if (ok) tr.conditions.push_back(cond);
      }
    }
    if (!ok) continue;
    // A bad exit time is dropped but the transition is kept, so it no longer waits and depends on
    // its conditions alone.
    if (auto e = t.find("exitTime"); e != t.end()) {
      if (!e->is_number() || !std::isfinite(e->get<double>()) || e->get<double>() < 0) {
        r.Problem(where + ".exitTime", "expected a number of cycles, 0 or more; no exit time");
      } else {
        tr.hasExitTime = true;
        tr.exitTime = e->get<float>();
      }
    }
    tr.duration = r.Number(t, "duration", where, 0.0f);
    if (tr.duration < 0) {
      r.Problem(where + ".duration", "must not be negative; using 0");
      tr.duration = 0;
    }
    // An unreadable condition has already skipped the transition, so an empty list here means the
    // document gave none.
    if (tr.from == AnimatorController::kAnyState && tr.conditions.empty() && !tr.hasExitTime)
      r.Problem(where, "an Any transition without conditions would fire every frame; kept");
    c.transitions.push_back(std::move(tr));
  }
}

}  // namespace

int AnimatorController::FindState(std::string_view stateName) const {
  return FindIn(states, stateName);
}

int AnimatorController::FindState(std::string_view stateName, int layer) const {
  if (layer == 0) return FindIn(states, stateName);
  // The range is checked before the index is formed: layer 1 is layers[0], and a negative layer
  // cast to size_t would become a huge index.
  if (layer < 0 || layer >= layerCount()) return -1;
  return FindIn(layers[static_cast<size_t>(layer - 1)].states, stateName);
}

int AnimatorController::Layer::FindState(std::string_view stateName) const {
  return FindIn(states, stateName);
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Builds a new object on each call, so Read can change the name and parameters of its copy without
// affecting other holders.
std::shared_ptr<AnimatorController> AnimatorController::Default() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "default";
  c->states.push_back({"Idle", "idle", 1.0f, true});
  return c;
}

namespace {
std::shared_ptr<AnimatorController> Read(std::string_view text, const std::string& source,
                                         Reader& r) {
  Json root;
  std::string error;
  if (!ParseJson(text, root, &error)) {
    r.Problem("(document)", "not JSON (" + error + "); using a single Idle state");
    return AnimatorController::Default();
  }
  if (!root.is_object()) {
    r.Problem("(document)", std::string("expected an object, found ") + JsonTypeName(root) +
                                "; using a single Idle state");
    return AnimatorController::Default();
  }
  auto c = std::make_shared<AnimatorController>();
  c->name = source;
  ReadParameters(root, *c, r);
  ReadStates(root, *c, r);
  // The fallback keeps the document's parameters, so setting them by name still works, but its
  // transitions, defaultState and layers are not read.
  if (c->states.empty()) {
    r.Problem("states", "no usable state; using a single Idle state");
    auto d = AnimatorController::Default();
    d->name = source;
    d->parameters = std::move(c->parameters);
    return d;
  }
  // Runs after the parameters and states, whose indices it stores, and after the empty check,
  // which guarantees the states[0] used below.
  ReadTransitions(root, *c, r);
  if (auto d = root.find("defaultState"); d != root.end()) {
    int index = d->is_string() ? c->FindState(d->get<std::string>()) : -1;
    if (index < 0)
      r.Problem("defaultState",
                "expected the name of a state; using \"" + c->states[0].name + "\"");
    c->defaultState = index < 0 ? 0 : index;
  }
  ReadLayers(root, *c, r);
  return c;
}
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text,
                                                              const std::string& source,
                                                              std::vector<std::string>* problems) {
  Reader r(source);
  // Reporting waits until reading is done, so the fallback paths, which return early from Read,
  // have their problems logged as well.
  auto c = Read(text, source, r);
  r.Report(problems);
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path,
                                                             std::vector<std::string>* problems) {
  std::string text, why;
  // Parse is not reached when the file can't be read, so a Reader is made here just to report the
  // reason in the same form. The caller still gets a usable controller, not null.
  if (!ReadFileLimited(path, kMaxFileBytes, text, &why)) {
    Reader r(path);
    r.Problem("(file)", why + "; using a single Idle state");
    r.Report(problems);
    return Default();
  }
  return Parse(text, path, problems);
}

}  // namespace cubby
