// A node of the program scene: a transform (position, rotation, scale) relative to its
// parent, an opacity and a hidden flag that its children inherit, optionally something to
// draw (geometry + material) and a camera, and the actions running on it.
//
// A scene is confined to one thread, the render queue for the program scene: nodes take no
// locks. Other threads change a scene by submitting work to that queue.
#pragma once

#include "app/render/SceneAction.h"
#include "app/render/SceneGeometry.h"
#include "app/render/SceneMaterial.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

// A perspective camera looking down its node's -z axis.
struct SceneCamera {
    float fieldOfView = 60;   // vertical, degrees
    float zNear = 0.1f;
    float zFar = 100;
};

class SceneNode : public std::enable_shared_from_this<SceneNode> {
public:
    static std::shared_ptr<SceneNode> make(QString name = {});

    QString name;
    QVector3D position;
    QQuaternion rotation;
    QVector3D scale{1, 1, 1};
    float opacity = 1;
    bool hidden = false;
    // Drawn later (on top) when higher; equal orders draw far to near.
    int renderingOrder = 0;

    std::shared_ptr<SceneGeometry> geometry;
    std::shared_ptr<SceneMaterial> material;
    std::optional<SceneCamera> camera;

    // Children
    void addChild(const std::shared_ptr<SceneNode>& child);
    void removeFromParent();
    const std::vector<std::shared_ptr<SceneNode>>& children() const { return children_; }
    SceneNode* parent() const { return parent_; }
    // The first node of that name among the children, depth-first when `recursively`.
    std::shared_ptr<SceneNode> childNamed(const QString& childName, bool recursively = true) const;

    // A copy of this node and its subtree; geometry and material are shared with the
    // original unless `deep`, which gives the copy their own (no actions are copied).
    std::shared_ptr<SceneNode> clone(bool deep = false) const;

    // Transforms
    QMatrix4x4 localTransform() const;
    QMatrix4x4 worldTransform() const;
    QVector3D worldPosition() const { return worldTransform().map(QVector3D()); }
    // Opacity after the parents' (multiplied) and whether any parent hides it.
    float presentationOpacity() const;
    bool isHiddenInTree() const;

    // Actions: a keyed action replaces a running one of the same key.
    void runAction(SceneAction action, double now, const QString& key = {});
    void removeAllActions();
    void removeAction(const QString& key);
    bool hasActions() const { return !actions_.empty(); }
    // Advances this node's actions and then its children's to `time`; returns whether any
    // action in the subtree is still running afterwards.
    bool advanceActions(double time);

private:
    SceneNode() = default;

    SceneNode* parent_ = nullptr;
    std::vector<std::shared_ptr<SceneNode>> children_;
    std::vector<std::pair<QString, RunningSceneAction>> actions_;
};

// The program scene: a root node and the node whose camera views it.
class Scene {
public:
    Scene();

    const std::shared_ptr<SceneNode>& root() const { return root_; }
    // The point of view: the first node with a camera unless set.
    std::shared_ptr<SceneNode> pointOfView() const;
    void setPointOfView(const std::shared_ptr<SceneNode>& node) { pointOfView_ = node; }

    // Runs every action to `time` (seconds on a monotonic clock); true while any is left.
    bool advance(double time) { return root_->advanceActions(time); }

    // What shows behind every node (the picture behind a keyed camera): its contents fill
    // the whole frame, stretched, whatever the point of view; none shows nothing.
    const std::shared_ptr<SceneMaterial>& background() const { return background_; }

    // Every visible node with geometry, in drawing order, with its world transform and
    // opacity: the renderer draws them as listed.
    struct DrawItem {
        const SceneNode* node;
        QMatrix4x4 world;
        float opacity;
    };
    std::vector<DrawItem> drawList() const;

private:
    std::shared_ptr<SceneNode> root_;
    std::weak_ptr<SceneNode> pointOfView_;
    std::shared_ptr<SceneMaterial> background_;
};

} // namespace vantle
