/*
 * Builds a container with a plane in it for one scene layer and keeps the plane's picture, scale,
 * visibility and colour table current. update() takes frames whose size may change, so it drops
 * repeats and rescales, while setFrame() goes straight to the material. Both record the frame in
 * lastFrame_, and clear() forgets it. Setting lut alone changes nothing on the plane until
 * applyLUT() is called.
 */
#include "app/render/TexturedNodeStore.h"

#include "app/render/ProgramScene.h"
#include "app/render/RenderQueue.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace vantle {

namespace {

QString kindName(SceneFilter::Kind kind)
{
    switch (kind) {
    case SceneFilter::Kind::LookupTable: return QStringLiteral("LookupTable");
    case SceneFilter::Kind::Bloom: return QStringLiteral("Bloom");
    }
    return {};
}

} // namespace

TexturedNodeStore::TexturedNodeStore(SceneLayerStore type, const SceneNode& rotationReference, SceneNode& parent)
    : type_(type)
{
    const QString name = nodeName(type);
    containerNode_ = SceneNode::make(name + QStringLiteral(" Container"));
    parent.addChild(containerNode_);

    node_ = SceneNode::make(name);
    node_->geometry = std::make_shared<SceneGeometry>();
    node_->geometry->shape = PlaneShape{ProgramScene::planeWidth, ProgramScene::planeHeight};
    node_->material = std::make_shared<SceneMaterial>();
    node_->material->doubleSided = true;
    node_->position = {rotationReference.position.x(), rotationReference.position.y(), zPosition(type)};
    containerNode_->addChild(node_);
    containerNode_->rotation = rotationReference.rotation;

    // Recorded only after the position and the rotation have been taken from the reference, so
    // these are the values a later reset returns to.
    originalPosition_ = node_->position;
    originalRotation_ = node_->rotation;
    containerHomePosition_ = containerNode_->position;
    containerHomeRotation_ = containerNode_->rotation;
    // Needs the plane's depth, so it follows the position. update() rescales only when the size
    // changes, so a first frame of 1920 x 1080 relies on the scale set here.
    rescaleFor(contentSize_);
}

QVector3D TexturedNodeStore::aspectScale(float planeAspect, float pictureAspect)
{
    if (planeAspect <= 0 || pictureAspect <= 0)
        return {1, 1, 1};
    // No axis drops below 1: the plane grows along one side instead of shrinking along the other.
    // On a 16:9 plane a 32:9 picture gives (2, 1, 1), and a 4:3 picture gives about (1, 1.33, 1).
    if (planeAspect < pictureAspect)
        return {pictureAspect / planeAspect, 1, 1};
    return {1, planeAspect / pictureAspect, 1};
}

void TexturedNodeStore::rescaleFor(QSize size)
{
    contentSize_ = size;
    const float k = ProgramScene::depthCompensation(node_->position.z());
    // The height is raised to at least 1 to avoid dividing by zero, and a width of 0 gives an
    // aspect of 0, for which aspectScale() returns no stretch. The depth factor multiplies all
    // axes alike, so it does not alter the proportions.
    const QVector3D aspect = aspectScale(ProgramScene::planeWidth / ProgramScene::planeHeight,
                                         float(size.width()) / float(std::max(1, size.height())));
    node_->scale = aspect * k;
}

void TexturedNodeStore::update(const PixelBufferRef& frame, const std::optional<AffineTransform>& transform,
                               std::optional<float> opacity, bool /*copy*/)
{
    assertOnRenderQueue();
    if (!frame) {
        node_->hidden = true;
        if (opacity)
            node_->opacity = *opacity;
        return;
    }
    if (frame == lastFrame_)
        return;
    lastFrame_ = frame;

    // Holding the reference is the copy: a pooled frame goes back to its pool only when the
    // last reference drops, so the source cannot write into it while the plane shows it.
    const QSize size(frame->width(), frame->height());
    if (size != contentSize_)
        rescaleFor(size);
    // A transform or opacity that is not given leaves the earlier value in force; it is not reset
    // to a default.
    node_->material->setContents(frame);
    if (transform)
        node_->material->contentsTransform = *transform;
    node_->hidden = false;
    if (opacity)
        node_->opacity = *opacity;
}

void TexturedNodeStore::setFrame(const PixelBufferRef& frame)
{
    assertOnRenderQueue();
    if (!frame)
        return;
    // Recorded so that update() treats this frame as already shown. The plane keeps the scale of
    // the last size it was fitted to.
    lastFrame_ = frame;
    node_->material->setContents(frame);
    node_->hidden = false;
}

void TexturedNodeStore::clear()
{
    assertOnRenderQueue();
    // Once forgotten, the same frame passed to update() again counts as new and is shown.
    lastFrame_.reset();
    node_->material->setContents(SceneMaterial::None{});
    node_->hidden = true;
}

void TexturedNodeStore::addFilter(SceneNode& node, const SceneFilter& filter)
{
    if (!node.material)
        node.material = std::make_shared<SceneMaterial>();
    auto& filters = node.material->filters;
    for (const auto& existing : filters)
        if (existing.tag == filter.tag) {
            logLine(QStringLiteral("already have filter ") + kindName(filter.kind));
            return;
        }
    filters.push_back(filter);
    // Raised only when the list has changed; a filter refused for its tag leaves the revision
    // alone.
    ++node.material->revision;
}

void TexturedNodeStore::applyLUT()
{
    assertOnRenderQueue();
    // Any other table replaces the one on the plane, whatever its tag: the camera shows
    // the table it was last given, never an older one.
    auto& filters = node_->material->filters;
    const auto before = filters.size();
    // A table stays only if both its tag and its contents match lut. One with the same tag but
    // other contents has to go first, or addFilter() would find the tag and refuse the new table.
    // Filters of other kinds are kept.
    std::erase_if(filters, [this](const SceneFilter& f) {
        return f.kind == SceneFilter::Kind::LookupTable &&
               (!lut || f.tag != lut->tag || f.lookupTable != lut->lookupTable);
    });
    if (filters.size() != before)
        ++node_->material->revision;
    // If the wanted table survived the step above, addFilter() finds its tag, logs that and adds
    // nothing.
    if (lut)
        addFilter(*node_, *lut);
}

} // namespace vantle
