/*
 * Keeps the scene tree and works out what it draws. Parents own their children through shared
 * pointers and children point back with a raw pointer, so addChild and removeFromParent change
 * both sides together. Transforms, opacity and hidden flags are stored relative to the parent and
 * combined on demand by walking the tree; nothing is cached. Actions change those values as time
 * advances, and drawList then turns the tree into a flat, sorted list. A scene should therefore be
 * advanced before its list is taken.
 */
#include "app/render/SceneNode.h"

#include <algorithm>

namespace vantle {

std::shared_ptr<SceneNode> SceneNode::make(QString name)
{
    auto node = std::shared_ptr<SceneNode>(new SceneNode());
    node->name = std::move(name);
    return node;
}

void SceneNode::addChild(const std::shared_ptr<SceneNode>& child)
{
    if (!child || child.get() == this)
        return;
    // A node has one parent at most, so it leaves the old one first. Adding a node again to the
    // same parent moves it to the end of the children.
    child->removeFromParent();
    child->parent_ = this;
    children_.push_back(child);
}

void SceneNode::removeFromParent()
{
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; }),
                   siblings.end());
    parent_ = nullptr;
}

std::shared_ptr<SceneNode> SceneNode::childNamed(const QString& childName, bool recursively) const
{
    // Direct children are all compared before any subtree is entered, so a direct child wins over
    // a deeper node of the same name under an earlier sibling.
    for (const auto& child : children_)
        if (child->name == childName)
            return child;
    if (recursively)
        for (const auto& child : children_)
            if (auto found = child->childNamed(childName, true))
                return found;
    return nullptr;
}

std::shared_ptr<SceneNode> SceneNode::clone(bool deep) const
{
    auto copy = make(name);
    copy->position = position;
    copy->rotation = rotation;
    copy->scale = scale;
    copy->opacity = opacity;
    copy->hidden = hidden;
    copy->renderingOrder = renderingOrder;
    copy->camera = camera;
    // Even a deep copy shares what the material itself holds by shared pointer, such as a filter's
    // lookup table.
    copy->geometry = deep && geometry ? std::make_shared<SceneGeometry>(*geometry) : geometry;
    copy->material = deep && material ? std::make_shared<SceneMaterial>(*material) : material;
    for (const auto& child : children_)
        copy->addChild(child->clone(deep));
    return copy;
}

QMatrix4x4 SceneNode::localTransform() const
{
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved:
    // with scale 2 and position x = 3, unrotated, x = 1 lands at 5.
    QMatrix4x4 m;
    m.translate(position);
    m.rotate(rotation);
    m.scale(scale);
    return m;
}

QMatrix4x4 SceneNode::worldTransform() const
{
    return parent_ ? parent_->worldTransform() * localTransform() : localTransform();
}

float SceneNode::presentationOpacity() const
{
    return parent_ ? parent_->presentationOpacity() * opacity : opacity;
}

bool SceneNode::isHiddenInTree() const { return hidden || (parent_ && parent_->isHiddenInTree()); }

void SceneNode::runAction(SceneAction action, double now, const QString& key)
{
    // An empty key means unkeyed: such actions pile up beside each other instead of replacing one
    // another.
    if (!key.isEmpty())
        removeAction(key);
    actions_.emplace_back(key, RunningSceneAction(std::move(action), now));
    // Zero-length actions take effect at once, as a node property change would.
    advanceActions(now);
}

void SceneNode::removeAllActions() { actions_.clear(); }

void SceneNode::removeAction(const QString& key)
{
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [&](const auto& a) { return a.first == key; }),
                   actions_.end());
}

bool SceneNode::advanceActions(double time)
{
    // A block may run or remove actions on this node: advance a snapshot of the list.
    auto running = std::move(actions_);
    // A moved-from vector has no guaranteed contents; clearing it makes sure that only actions
    // added by blocks are found here afterwards.
    actions_.clear();
    std::vector<std::pair<QString, RunningSceneAction>> left;
    for (auto& entry : running)
        if (!entry.second.advance(*this, time))
            left.push_back(std::move(entry));
    // Actions started by blocks during the advance come after the ones already running.
    for (auto& added : actions_)
        left.push_back(std::move(added));
    actions_ = std::move(left);

    bool any = !actions_.empty();
    // Indexed, with the size read anew each time, because a block may add or detach children and
    // so invalidate iterators.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        auto child = children_[i];   // keeps it alive should a block detach it
        // The child is advanced before `any` is tested; the other way round, one running action
        // would stop later siblings from advancing.
        any = child->advanceActions(time) || any;
    }
    return any;
}

Scene::Scene() : root_(SceneNode::make(QStringLiteral("root"))), background_(std::make_shared<SceneMaterial>()) {}

std::shared_ptr<SceneNode> Scene::pointOfView() const
{
    // The set node is held weakly, so once it is destroyed the search below takes over.
    if (auto set = pointOfView_.lock())
        return set;
    // Searches level by level, so the camera nearest the root is found first.
    std::vector<std::shared_ptr<SceneNode>> pending{root_};
    while (!pending.empty()) {
        auto node = pending.front();
        pending.erase(pending.begin());
        if (node->camera)
            return node;
        pending.insert(pending.end(), node->children().begin(), node->children().end());
    }
    return nullptr;
}

std::vector<Scene::DrawItem> Scene::drawList() const
{
    std::vector<DrawItem> items;
    // Each pending node carries its parent's world transform and opacity, which spares a walk up
    // to the root per node.
    std::vector<std::pair<const SceneNode*, std::pair<QMatrix4x4, float>>> pending{
        {root_.get(), {QMatrix4x4(), 1.0f}}};
    while (!pending.empty()) {
        auto [node, state] = pending.back();
        pending.pop_back();
        // Skipping the node here drops its whole subtree, as its children are never queued. The
        // same holds for zero opacity below.
        if (node->hidden)
            continue;
        const QMatrix4x4 world = state.first * node->localTransform();
        const float opacity = state.second * node->opacity;
        if (opacity <= 0)
            continue;
        if (node->geometry)
            items.push_back({node, world, opacity});
        for (const auto& child : node->children())
            pending.push_back({child.get(), {world, opacity}});
    }
    // Without any camera the view stays the identity and depth is plain world z.
    QMatrix4x4 view;
    if (auto pov = pointOfView())
        view = pov->worldTransform().inverted();
    // Depth is that of each node's origin, not of its corners: at equal order, view z of -5 is
    // drawn before -2. Ties keep the order of the walk above.
    std::stable_sort(items.begin(), items.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (a.node->renderingOrder != b.node->renderingOrder)
            return a.node->renderingOrder < b.node->renderingOrder;
        // Farther first: in view space the camera looks down -z.
        return (view * a.world).map(QVector3D()).z() < (view * b.world).map(QVector3D()).z();
    });
    return items;
}

} // namespace vantle
