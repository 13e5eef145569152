// The behaviour nodes and their factory.
#include "variant/Nodes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "core/MathUtil.h"
#include "core/Timer.h"
#include "engine/anim/Animator.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "variant/EnemyController.h"
#include "variant/GameConfig.h"
#include "variant/GameManager.h"
#include "variant/GameModel.h"
#include "variant/LevelView.h"
#include "variant/UnitView.h"

namespace cubby::variant {

namespace {

// Makes behaviour nodes from a graph file and runs a computer unit's walking, turning and waiting
// through them. AttachAll gives each state its nodes; entering a state holds the graph, tells the
// unit about the node and then calls Enter. Process checks progress and calls NextNode when the
// work is done, which sets the graph running again, and Dispose ends any movement. The nodes act
// through the EnemyController, whose LastHearVictim tells several of them where to go or look.
std::string Number(float v) {
  std::string s = std::to_string(v);
  // The text has six decimals, so 3.500000 becomes "3.5". With 90.000000 the cut ends at the dot,
  // which keeps the zero of 90, and the next step drops the dot.
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

float Now(const World& world) { return core::Timer::time(world); }

// Reads a number member of a node's parameters; false with error when present but not a number.
bool ReadNumber(const Json& p, const char* key, float& out, std::string* error) {
  auto it = p.find(key);
  // A missing key is no error: out keeps the node's default, such as a radius of 3.
  if (it == p.end()) return true;
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    if (error) *error = std::string("\"") + key + "\" is not a number";
    return false;
  }
  out = static_cast<float>(it->get<double>());
  return true;
}

}  // namespace

// ---- Node ----------------------------------------------------------------------------------

std::string Node::ToString() const {
  return "(" + std::string(core::ShortTypeName(ConcreteName())) + ")";
}

void Node::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
  graph_ = &animator;
  // The hold comes before Enter; set afterwards, it would undo a NextNode called from there.
  animator.SetSpeed(kHoldSpeed);
  Transform* t = animator.transform();
  UnitView* unit = nullptr;
  // The unit may be on the animator's own object or on an ancestor; the nearest one is taken.
  for (; t && !unit; t = t->parent()) unit = t->gameObject()->GetComponent<UnitView>();
  // This must precede Enter, which reads injected fields such as _enemyController.
  if (unit) unit->FireNodeEnter(this);
  Enter();
}

void Node::NextNode() {
  if (graph_) graph_->SetSpeed(kRunSpeed);
}

// The graph's speed is the only record of completion, so the answer is false before the first
// entry. The speed belongs to the graph, not the node: once another node holds it, this one reads
// as not completed too.
bool Node::IsCompleted() const { return graph_ && graph_->speed() > 0; }

std::unique_ptr<Node> Node::Make(std::string_view type, std::string_view parameters,
                                 std::string* error) {
  Json p;
  // Empty parameters count as an empty object, so the node keeps its defaults.
  if (!ParseJson(parameters.empty() ? std::string_view("{}") : parameters, p) || !p.is_object()) {
    if (error) *error = "the parameters are not an object";
    return nullptr;
  }
  std::unique_ptr<Node> node;
  bool ok = true;
  if (type == "PathToNode") {
    auto n = std::make_unique<PathToNode>();
    auto it = p.find("position");
    if (it != p.end()) {
      if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
          !(*it)[2].is_number()) {
        if (error) *error = "\"position\" is not a list of 3 numbers";
        return nullptr;
      }
      n->_position = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
    node = std::move(n);
  } else if (type == "PathToRandomPositionNode") {
    node = std::make_unique<PathToRandomPositionNode>();
  } else if (type == "GoToRandomPointInRadiusNode") {
    auto n = std::make_unique<GoToRandomPointInRadiusNode>();
    ok = ReadNumber(p, "radius", n->_radius, error);
    node = std::move(n);
  } else if (type == "GoToLastSeePlayerPositionNode") {
    node = std::make_unique<GoToLastSeePlayerPositionNode>();
  } else if (type == "RotateByNode") {
    auto n = std::make_unique<RotateByNode>();
    ok = ReadNumber(p, "angle", n->_angle, error);
    // The angle becomes a duration in RotateByNode::Enter, where a value of 0 or less would make
    // the turn end at once.
    if (ok && !(n->_angle > 0)) {
      if (error) *error = "\"angle\" must be above 0";
      ok = false;
    }
    node = std::move(n);
  } else if (type == "TimeNode" || type == "RotateToPlayerNode") {
    // Both types take the same "time", because RotateToPlayerNode is a TimeNode that also turns.
    std::unique_ptr<TimeNode> n;
    if (type == "TimeNode")
      n = std::make_unique<TimeNode>();
    else
      n = std::make_unique<RotateToPlayerNode>();
    ok = ReadNumber(p, "time", n->_time, error);
    node = std::move(n);
  } else {
    if (error) *error = "no node type \"" + std::string(type) + "\"";
    return nullptr;
  }
  // A node with a bad parameter is dropped here, not returned with its default value.
  if (!ok) return nullptr;
  return node;
}

void Node::AttachAll(Animator& animator) {
  const AnimatorController& c = animator.controller();
  for (const AnimatorController::State& s : c.states)
    for (const AnimatorController::BehaviourSpec& b : s.behaviours) {
      std::string error;
      std::unique_ptr<Node> node = Make(b.type, b.parameters, &error);
      // One bad entry costs only its own node; the loop goes on with the remaining behaviours.
      if (!node) {
        Log::Warning(c.name + ": state \"" + s.name + "\": " + error + "; the state runs no node");
        continue;
      }
      animator.AddBehaviour(s.name, std::move(node));
    }
}

// ---- walking nodes -------------------------------------------------------------------------

void WalkNode::Walk(Vec3 destination) {
  // Looked up for each walk because Dispose clears it. Without an agent, Arrived is true and the
  // next Process completes the node.
  _meshAgent = _enemyController ? _enemyController->View()->MeshAgent : nullptr;
  if (!_meshAgent) return;
  _meshAgent->SetDestination(destination);
  // Dispose leaves the agent stopped, so each walk has to start it again.
  _meshAgent->SetStopped(false);
  _enemyController->View()->Walk();
}

bool WalkNode::Arrived() const {
  // The crowd brakes the unit to a stop within its stopping distance, which leaves a few
  // millimetres to go even with none: that is arrived.
  constexpr float kArrivalSlack = 0.01f;
  // A pending path never counts as arrival, however small the remaining distance. With a stopping
  // distance of 0.5 the unit has arrived at 0.51 or less; a negative stopping distance counts as
  // 0.
  return !_meshAgent ||
         (_meshAgent->remainingDistance() <=
              std::max(0.0f, _meshAgent->stoppingDistance()) + kArrivalSlack &&
          !_meshAgent->pathPending());
}

void WalkNode::Process() {
  if (Arrived()) NextNode();
}

void WalkNode::Dispose() {
  if (_meshAgent) _meshAgent->SetStopped(true);
  _meshAgent = nullptr;
  if (_enemyController) _enemyController->View()->Idle();
}

std::string PathToNode::ToString() const {
  return Node::ToString() + " Position: (" + Number(_position.x) + ", " + Number(_position.y) +
         ", " + Number(_position.z) + ")";
}

void GoToRandomPointInRadiusNode::Enter() {
  if (!_enemyController) return;
  Vec3 p = _enemyController->View()->transform()->position();
  float a = core::MathUtil::RandomSystem(0.0f, 6.2831855f);
  // The point lies on the circle itself, at the unit's height: with radius 3 and angle 0 it is 3
  // further along z.
  Walk({p.x + std::sin(a) * _radius, p.y, p.z + std::cos(a) * _radius});
}

std::string GoToRandomPointInRadiusNode::ToString() const {
  return Node::ToString() + " Radius: " + Number(_radius);
}

void GoToLastSeePlayerPositionNode::Enter() {
  if (!_enemyController) return;
  // LastHearVictim is a ground position whose y is the world's z. It is not cleared here, so later
  // nodes can still read it.
  Vec2 heard = _enemyController->LastHearVictim;
  Walk({heard.x, 0, heard.y});
}

Vec3 PathToRandomPositionNode::RandomPoint() const {
  const auto& b = _model->LevelBounds;
  // The bounds are read as x from b[0] to b[2] and z from b[1] to b[3].
  return {core::MathUtil::RandomSystem(b[0], b[2]), 0, core::MathUtil::RandomSystem(b[1], b[3])};
}

void PathToRandomPositionNode::Enter() {
  if (!_enemyController) return;
  Vec2 heard = _enemyController->LastHearVictim;
  Vec3 destination{heard.x, 0, heard.y};
  // (0, 0) stands for nothing heard. Clearing the position below makes each sound steer this node
  // only once.
  if (heard.x == 0 && heard.y == 0) destination = RandomPoint();
  _enemyController->LastHearVictim = {0, 0};
  Walk(destination);
}

void PathToRandomPositionNode::Process() {
  if (_enemyController && _levelView && !_levelView->Units.empty()) {
    float d = Vec2::Distance(_enemyController->Position(), _levelView->Units[0]->Position());
    // A hider picks a new point only while the seeker, Units[0], is near and coming closer. With a
    // minimum of 4, distances of 3.5 and then 3.2 change the route, but a following 3.4 does not.
    // The previous distance starts at 0, so the first check never does.
    if (_enemyController->View()->IsVictim() &&
        d < _config->GetValue(GameParam::MinDistanceToEnemy) && d < _previousDistanceToEnemy &&
        _meshAgent)
      _meshAgent->SetDestination(RandomPoint());
    _previousDistanceToEnemy = d;
  }
  WalkNode::Process();
}

// ---- turning and waiting -------------------------------------------------------------------

std::string RotateByNode::ToString() const {
  return Node::ToString() + " Angle: " + Number(_angle);
}

void RotateByNode::Enter() {
  _startAngle = graph_->transform()->localEulerAngles().y;
  // Process turns the unit, so the parent's yaw is the start when there is a parent; the
  // animator's own is the fallback.
  if (Transform* unit = graph_->transform()->parent()) _startAngle = unit->localEulerAngles().y;
  _startTime = Now(graph_->world());
  float speed = _enemyController ? _enemyController->RotationSpeed() : 300.0f;
  // 90 degrees at a speed of 300 take 0.3 seconds. A speed of 0 gives a duration of 0, which
  // Process treats as already finished instead of dividing by it.
  _time = speed > 0 ? _angle / speed : 0.0f;
  if (_enemyController) _enemyController->View()->Walk();
}

void RotateByNode::Process() {
  if (!_enemyController) return;
  float t = _time > 0 ? (Now(graph_->world()) - _startTime) / _time : 1.0f;
  // The end angle is not wrapped, which keeps the turn in one direction: 90 degrees from 350 run
  // up to 440, not back down to 80.
  _enemyController->View()->Rotation(Lerp(_startAngle, _startAngle + _angle, t));
  if (t >= 1) NextNode();
}

void RotateByNode::Dispose() {
  if (_enemyController) _enemyController->View()->Idle();
}

std::string TimeNode::ToString() const { return Node::ToString() + " Time: " + Number(_time); }

void TimeNode::Enter() { _endTime = Now(graph_->world()) + _time; }

void TimeNode::Process() {
  if (Now(graph_->world()) > _endTime) {
    // The hook for derived nodes runs before the graph is released.
    Completed();
    NextNode();
  }
}

void RotateToPlayerNode::Process() {
  // The timer alone decides when the node ends, whether or not the unit has finished turning.
  TimeNode::Process();
  if (!_enemyController) return;
  UnitView* view = _enemyController->View();
  float g = core::MathUtil::GetAngle(view->Position(), _enemyController->LastHearVictim);
  float target = 270.0f - g;
  float current = view->Rotation();
  float step = view->world().time().deltaTime * _enemyController->RotationSpeed();
  // Limits the turn to this frame's step, without overshooting: at 300 degrees a second and 0.02
  // seconds the step is 6, so a difference of 20 turns 6 and a difference of 4 turns 4.
  float turn = Clamp(DeltaAngle(current, target), -step, step);
  view->Rotation(current + turn);
}

}  // namespace cubby::variant
