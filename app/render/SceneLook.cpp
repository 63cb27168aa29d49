/*
 * Flattens a scene into values and addresses that can be compared later without visiting the scene
 * again. One pass over the draw list records the planes in order, then the background and the
 * point of view are added. Planes and background share one live flag, which is only ever raised,
 * so a single GPU texture in either marks the whole look.
 */
#include "app/render/SceneLook.h"

namespace vantle {

SceneLook::Material SceneLook::materialOf(const SceneMaterial* material, bool& live)
{
    Material look;
    if (!material) return look;
    look.material = material;
    look.revision = material->revision;
    look.contentsKind = int(material->contents.index());
    // Only the address is kept, for comparison; the look does not keep the frame alive.
    if (const auto* frame = std::get_if<PixelBufferRef>(&material->contents)) look.frame = frame->get();
    if (const auto* image = std::get_if<QImage>(&material->contents)) look.imageKey = image->cacheKey();
    if (const auto* colour = std::get_if<QColor>(&material->contents)) look.colour = *colour;
    look.contentsTransform = material->contentsTransform;
    look.doubleSided = material->doubleSided;
    for (const SceneFilter& filter : material->filters) look.tables.push_back(filter.lookupTable.get());
    if (std::holds_alternative<std::shared_ptr<Texture2D>>(material->contents)) live = true;
    return look;
}

SceneLook SceneLook::of(const Scene& scene)
{
    SceneLook look;
    for (const Scene::DrawItem& item : scene.drawList()) {
        Plane plane;
        plane.node = item.node;
        plane.world = item.world;
        plane.opacity = item.opacity;
        if (const SceneGeometry* geometry = item.node->geometry.get()) {
            plane.geometry = geometry;
            if (const auto* shape = std::get_if<PlaneShape>(&geometry->shape)) {
                plane.width = shape->width;
                plane.height = shape->height;
            } else if (const auto* text = std::get_if<TextShape>(&geometry->shape)) {
                plane.height = text->height;
                plane.text = text->text;
                plane.font = text->font;
                plane.color = text->color;
            }
            plane.modifiers = geometry->shaderModifiers;
            plane.shaderValues = geometry->shaderValues;
        }
        plane.material = materialOf(item.node->material.get(), look.live_);
        // Climbs from the plane's own node to the root, each hit overwriting the last, so the
        // outermost glow wins: radius 4 on the node and 10 on its parent leave 10.
        for (const SceneNode* n = item.node; n; n = n->parent()) {
            if (!n->material) continue;
            for (const SceneFilter& filter : n->material->filters)
                if (filter.kind == SceneFilter::Kind::Bloom && filter.intensity > 0 && filter.radius > 0) {
                    plane.glowing = n;
                    plane.glowIntensity = filter.intensity;
                    plane.glowRadius = filter.radius;
                    // Ends the filter loop only: a material's first bloom with positive intensity
                    // and radius counts, and the climb goes on.
                    break;
                }
        }
        look.planes_.push_back(std::move(plane));
    }
    look.background_ = materialOf(scene.background().get(), look.live_);
    if (const auto pov = scene.pointOfView()) {
        look.pointOfView_ = pov.get();
        look.view_ = pov->worldTransform();
        // A point of view without a camera is recorded with SceneCamera's defaults; with no point
        // of view the three camera numbers stay 0.
        const SceneCamera camera = pov->camera.value_or(SceneCamera{});
        look.fieldOfView_ = camera.fieldOfView;
        look.zNear_ = camera.zNear;
        look.zFar_ = camera.zFar;
    }
    return look;
}

} // namespace vantle
