// Behaviour nodes: the code attached to the states of a computer unit's behaviour graph. A node
// holds the graph in its state (speed 0) while it works and releases it (speed 10000) when done;
// the graph's transitions then pick the next node.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/Injectable.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/math/Math.h"

namespace cubby {
class Animator;
class NavMeshAgent;
}  // namespace cubby

namespace cubby::variant {

class EnemyController;
class GameConfig;
class GameManager;
class GameModel;
class LevelView;

class Node : public StateMachineBehaviour, public core::Injectable {
 public:
  CUBBY_INJECTABLE(Node, core::Injectable)
  static constexpr float kHoldSpeed = 0.0f;
  static constexpr float kRunSpeed = 10000.0f;

  // "(ClassName)" and the node's parameter.
  virtual std::string ToString() const;
  // Remembers the graph, holds it, and tells the unit (which injects this node); then Enter.
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) final;
  virtual void Dispose() = 0;
  virtual void Process() = 0;
  void NextNode();
  bool IsCompleted() const;

  // Makes a node of a behaviour type named in a graph file with its parameters (JSON object
  // text); null for an unknown type or bad parameters (error says which).
  static std::unique_ptr<Node> Make(std::string_view type, std::string_view parameters,
                                    std::string* error);
  // Attaches the nodes a graph file names to animator's states; problems are logged once each.
  static void AttachAll(Animator& animator);

 protected:
  virtual void Enter() {}
  Animator* graph_ = nullptr;
};

// Walks to an agent destination; done on arrival.
class WalkNode : public Node {
 public:
  CUBBY_INJECTABLE(WalkNode, Node, &WalkNode::_enemyController)
  void Dispose() override;
  void Process() override;

 protected:
  void Walk(Vec3 destination);
  bool Arrived() const;
  EnemyController* _enemyController = nullptr;
  NavMeshAgent* _meshAgent = nullptr;
};

class PathToNode : public WalkNode {
 public:
  CUBBY_INJECTABLE(PathToNode, WalkNode)
  Vec3 _position{};
  std::string ToString() const override;

 protected:
  void Enter() override { Walk(_position); }
};

class GoToRandomPointInRadiusNode : public WalkNode {
 public:
  CUBBY_INJECTABLE(GoToRandomPointInRadiusNode, WalkNode)
  float _radius = 3;
  std::string ToString() const override;

 protected:
  void Enter() override;
};

class GoToLastSeePlayerPositionNode : public WalkNode {
 public:
  CUBBY_INJECTABLE(GoToLastSeePlayerPositionNode, WalkNode)

 protected:
  void Enter() override;
};

class PathToRandomPositionNode : public WalkNode {
 public:
  CUBBY_INJECTABLE(PathToRandomPositionNode, WalkNode, &PathToRandomPositionNode::_model,
                   &PathToRandomPositionNode::_levelView, &PathToRandomPositionNode::_config)
  void Process() override;
  float previousDistanceToEnemy() const { return _previousDistanceToEnemy; }

 protected:
  void Enter() override;

 private:
  Vec3 RandomPoint() const;
  GameModel* _model = nullptr;
  LevelView* _levelView = nullptr;
  GameConfig* _config = nullptr;
  float _previousDistanceToEnemy = 0;
};

class RotateByNode : public Node {
 public:
  CUBBY_INJECTABLE(RotateByNode, Node, &RotateByNode::_enemyController)
  float _angle = 90;
  std::string ToString() const override;
  void Dispose() override;
  void Process() override;

 protected:
  void Enter() override;

 private:
  EnemyController* _enemyController = nullptr;
  float _time = 0, _startAngle = 0, _startTime = 0;
};

class TimeNode : public Node {
 public:
  CUBBY_INJECTABLE(TimeNode, Node)
  float _time = 1;
  std::string ToString() const override;
  void Dispose() override {}
  void Process() override;

 protected:
  void Enter() override;
  virtual void Completed() {}
  float _endTime = 0;
};

class RotateToPlayerNode : public TimeNode {
 public:
  CUBBY_INJECTABLE(RotateToPlayerNode, TimeNode, &RotateToPlayerNode::_gameManager,
                   &RotateToPlayerNode::_enemyController)
  void Process() override;

 private:
  GameManager* _gameManager = nullptr;
  EnemyController* _enemyController = nullptr;
};

}  // namespace cubby::variant
