#include "app/render/SceneGraphRenderer.h"

#include "app/render/ChromaKeyFilter.h"
#include "app/render/LookupTable.h"
#include "app/render/PlaneShader.h"
#include "app/render/SceneNode.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/ShaderProgram.h"
#include "platform/gpu/Texture3D.h"

#include <QFontMetricsF>
#include <QGenericMatrix>
#include <QPainter>

#include <cmath>
#include <map>
#include <unordered_map>

namespace vantle {

namespace {

// A unit plane facing +z, centred on its node: position (x, y, z) and texture
// coordinate, in strip order top left, top right, bottom left, bottom right.
const float kUnitPlane[] = {
    -0.5f, 0.5f,  0, 0, 0,   //
    0.5f,  0.5f,  0, 1, 0,   //
    -0.5f, -0.5f, 0, 0, 1,   //
    0.5f,  -0.5f, 0, 1, 1,
};

// Texture coordinates (u, v, 1) times this give the sampled coordinates: [a c tx; b d ty]
// (given row by row; QMatrix3x3 keeps it column-major, as GL takes it).
QMatrix3x3 contentsMatrix(const AffineTransform& t)
{
    const float values[] = {float(t.a), float(t.c), float(t.tx), float(t.b), float(t.d), float(t.ty), 0, 0, 1};
    return QMatrix3x3(values);
}

QImage textImage(const TextShape& text)
{
    const QFontMetricsF metrics(text.font);
    const QSize size(std::max(1, int(std::ceil(metrics.horizontalAdvance(text.text)))),
                     std::max(1, int(std::ceil(metrics.height()))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(text.font);
    painter.setPen(text.color);
    painter.drawText(QPointF(0, metrics.ascent()), text.text);
    return image;
}

QImage colourImage(const QColor& colour)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

struct SceneGraphRenderer::Impl {
    // What a material's contents became on the GPU, kept while its material lives and
    // refreshed when its revision changes.
    struct MaterialTexture {
        std::weak_ptr<SceneMaterial> owner;
        std::uint64_t revision = 0;
        std::unique_ptr<Texture2D> texture;
        std::shared_ptr<Texture2D> shared;
        std::unique_ptr<ChromaKeyFilter> key;
        bool seen = false;

        const Texture2D* picture() const { return shared ? shared.get() : texture.get(); }
    };
    struct TextTexture {
        std::weak_ptr<SceneGeometry> owner;
        QString text;
        QFont font;
        QColor color;
        std::unique_ptr<Texture2D> texture;
        bool seen = false;
    };
    struct CubeTexture {
        std::weak_ptr<const LookupTable> owner;
        std::unique_ptr<Texture3D> texture;
        bool seen = false;
    };

    std::map<PlaneShader::Options, std::unique_ptr<ShaderProgram>> programs;
    std::unordered_map<const SceneMaterial*, MaterialTexture> materials;
    std::unordered_map<const SceneGeometry*, TextTexture> texts;
    std::unordered_map<const LookupTable*, CubeTexture> cubes;
    Texture2D missingContents;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;

    Impl()
    {
        missingContents.upload(colourImage(ChromaKeyFilter::missingContentsColor()));
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kUnitPlane), kUnitPlane, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(1);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    ~Impl()
    {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
    }

    const ShaderProgram& program(const PlaneShader::Options& options)
    {
        auto& slot = programs[options];
        if (!slot) slot = PlaneShader::make(options);
        return *slot;
    }

    MaterialTexture* materialTexture(const std::shared_ptr<SceneMaterial>& material)
    {
        MaterialTexture& entry = materials[material.get()];
        entry.seen = true;
        // A material made at the address of one that is gone starts afresh.
        const bool fresh = entry.owner.lock() != material;
        if (!fresh && entry.revision == material->revision && entry.picture()) return &entry;
        entry.owner = material;
        entry.revision = material->revision;
        entry.shared.reset();
        if (!entry.texture) entry.texture = std::make_unique<Texture2D>();
        bool uploaded = false;
        if (const auto* image = std::get_if<QImage>(&material->contents))
            uploaded = entry.texture->upload(*image);
        else if (const auto* colour = std::get_if<QColor>(&material->contents))
            uploaded = entry.texture->upload(colourImage(*colour));
        else if (const auto* frame = std::get_if<PixelBufferRef>(&material->contents))
            uploaded = *frame && entry.texture->upload(**frame);
        else if (const auto* texture = std::get_if<std::shared_ptr<Texture2D>>(&material->contents)) {
            entry.shared = *texture;
            uploaded = bool(*texture);
        }
        if (!uploaded) {
            entry.shared.reset();
            entry.texture.reset();
            return nullptr;
        }
        return &entry;
    }

    const Texture2D* textTexture(const std::shared_ptr<SceneGeometry>& geometry, const TextShape& text)
    {
        TextTexture& entry = texts[geometry.get()];
        entry.seen = true;
        if (entry.owner.lock() == geometry && entry.texture && entry.text == text.text && entry.font == text.font &&
            entry.color == text.color)
            return entry.texture.get();
        entry.owner = geometry;
        entry.text = text.text;
        entry.font = text.font;
        entry.color = text.color;
        entry.texture = std::make_unique<Texture2D>();
        if (!entry.texture->upload(textImage(text))) entry.texture.reset();
        return entry.texture.get();
    }

    const Texture3D* cubeTexture(const std::shared_ptr<const LookupTable>& table)
    {
        CubeTexture& entry = cubes[table.get()];
        entry.seen = true;
        if (entry.owner.lock() == table && entry.texture) return entry.texture.get();
        entry.owner = table;
        entry.texture = std::make_unique<Texture3D>();
        if (!table->upload(*entry.texture)) entry.texture.reset();
        return entry.texture.get();
    }

    template <typename Map>
    static void dropUnseen(Map& map)
    {
        for (auto it = map.begin(); it != map.end();) {
            if (!it->second.seen) {
                it = map.erase(it);
            } else {
                it->second.seen = false;
                ++it;
            }
        }
    }

    void draw(const Scene::DrawItem& item, const QMatrix4x4& viewProjection, RenderTarget& target)
    {
        const SceneNode& node = *item.node;
        const std::shared_ptr<SceneGeometry>& geometry = node.geometry;
        PlaneShader::Options options;
        options.chromaKey = geometry->shaderModifiers.count(ShaderModifier::ChromaKey) > 0;
        options.circleMask = geometry->shaderModifiers.count(ShaderModifier::CircleMask) > 0;

        const Texture2D* picture = nullptr;
        MaterialTexture* material = nullptr;
        QSizeF planeSize;
        AffineTransform contentsTransform;
        std::shared_ptr<const LookupTable> table;
        if (const auto* text = std::get_if<TextShape>(&geometry->shape)) {
            picture = textTexture(geometry, *text);
            if (!picture) return;
            planeSize = QSizeF(text->height * picture->width() / double(picture->height()), text->height);
            options.chromaKey = false;
        } else {
            const auto& plane = std::get<PlaneShape>(geometry->shape);
            planeSize = QSizeF(plane.width, plane.height);
            if (node.material) {
                material = materialTexture(node.material);
                if (material) picture = material->picture();
                contentsTransform = node.material->contentsTransform;
                for (const SceneFilter& filter : node.material->filters)
                    if (filter.kind == SceneFilter::Kind::LookupTable && filter.lookupTable) table = filter.lookupTable;
            }
            // Keyed planes without contents are keyed against the missing-contents pink;
            // other planes without contents draw nothing.
            if (!picture && options.chromaKey) picture = &missingContents;
            if (!picture) return;
        }
        const Texture3D* cube = table ? cubeTexture(table) : nullptr;
        options.lookupTable = cube != nullptr;

        ChromaKeyFilter::Parameters keyParameters;
        ChromaKeyFilter* key = nullptr;
        if (options.chromaKey) {
            keyParameters = ChromaKeyFilter::Parameters::fromShaderValues(geometry->shaderValues);
            if (material) {
                if (!material->key) material->key = std::make_unique<ChromaKeyFilter>();
                key = material->key.get();
            }
            if (!key) {
                if (!missingKey) missingKey = std::make_unique<ChromaKeyFilter>();
                key = missingKey.get();
            }
            key->prepare(*picture, keyParameters);
        }

        target.bind();
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (node.material && !node.material->doubleSided)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);

        QMatrix4x4 model = item.world;
        model.scale(float(planeSize.width()), float(planeSize.height()), 1);
        const ShaderProgram& p = program(options);
        p.use();
        p.setUniform("model_view_projection", viewProjection * model);
        glUniformMatrix3fv(p.uniformLocation("contents_transform"), 1, GL_FALSE,
                           contentsMatrix(contentsTransform).constData());
        picture->bind(0);
        p.setUniform("key_texture", 0);
        p.setUniform("node_opacity", item.opacity);
        if (key) key->bindComposite(p, 1, keyParameters);
        if (cube) {
            cube->bind(2);
            p.setUniform("lookup_table", 2);
            p.setUniform("lookup_table_size", float(cube->dimension()));
        }
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }

    std::unique_ptr<ChromaKeyFilter> missingKey;
};

SceneGraphRenderer::SceneGraphRenderer() : impl_(std::make_unique<Impl>()) {}

SceneGraphRenderer::~SceneGraphRenderer() = default;

void SceneGraphRenderer::render(const Scene& scene, RenderTarget& target)
{
    target.clear(0, 0, 0, 0);
    QMatrix4x4 viewProjection;
    if (const auto pov = scene.pointOfView()) {
        const SceneCamera camera = pov->camera.value_or(SceneCamera{});
        viewProjection.perspective(camera.fieldOfView, float(target.width()) / float(target.height()), camera.zNear,
                                   camera.zFar);
        viewProjection *= pov->worldTransform().inverted();
    }
    for (const Scene::DrawItem& item : scene.drawList()) impl_->draw(item, viewProjection, target);
    glDisable(GL_CULL_FACE);
    Impl::dropUnseen(impl_->materials);
    Impl::dropUnseen(impl_->texts);
    Impl::dropUnseen(impl_->cubes);
}

} // namespace vantle
