#include "app/render/ProgramScene.h"

#include "app/render/ClockFace.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace vantle {

namespace {

// Picture-in-picture and overlay positions sit in front of every full-frame layer
// (the slide is at 0.002) and behind the corner image (0.004 to 0.006 in front of z 0).
constexpr float insetDepth = 0.0035f;
// The round picture in picture: a quarter-height circle in the bottom-right corner,
// 40 pixels from both edges.
constexpr float pipDiameter = 0.25f;
constexpr float pipMargin = 40.0f / 1080.0f;

std::shared_ptr<SceneNode> hiddenNode(const char* name)
{
    auto node = SceneNode::make(QString::fromLatin1(name));
    node->hidden = true;
    return node;
}

std::shared_ptr<SceneNode> plane(const char* name, float width, float height)
{
    auto node = SceneNode::make(QString::fromLatin1(name));
    node->geometry = std::make_shared<SceneGeometry>();
    node->geometry->shape = PlaneShape{width, height};
    node->material = std::make_shared<SceneMaterial>();
    return node;
}

std::shared_ptr<SceneNode> text(const char* name, float height)
{
    auto node = SceneNode::make(QString::fromLatin1(name));
    node->geometry = std::make_shared<SceneGeometry>();
    TextShape shape;
    shape.font = QFont(QStringLiteral("DejaVu Sans"));
    shape.font.setBold(true);
    shape.height = height;
    node->geometry->shape = shape;
    node->material = std::make_shared<SceneMaterial>();
    return node;
}

// A dark rounded plate behind the countdown text.
QImage clockFaceImage()
{
    QImage image(600, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(4, 4, 592, 232), 48, 48);
    painter.fillPath(path, QColor(0, 0, 0, 170));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 6));
    painter.drawPath(path);
    return image;
}

} // namespace

float ProgramScene::cameraDistance()
{
    return float(0.5 / std::tan(fieldOfView / 2 * std::numbers::pi / 180));
}

float ProgramScene::depthCompensation(float z) { return (cameraDistance() - z) / cameraDistance(); }

QVector3D ProgramScene::pictureInPicturePosition()
{
    return {frameHalfWidth - pipMargin - pipDiameter / 2, -0.5f + pipMargin + pipDiameter / 2, insetDepth};
}

QVector3D ProgramScene::chromaOverlayPosition()
{
    // Half size, standing on the bottom edge against the right edge.
    return {frameHalfWidth / 2, -0.25f, insetDepth};
}

std::shared_ptr<Scene> ProgramScene::make()
{
    auto scene = std::make_shared<Scene>();
    const auto& root = scene->root();

    auto pov = SceneNode::make(QStringLiteral("pov-camera"));
    pov->camera = SceneCamera{fieldOfView, 0.05f, 50.0f};
    pov->position = {0, 0, cameraDistance()};
    root->addChild(pov);
    scene->setPointOfView(pov);

    root->addChild(SceneNode::make(QStringLiteral("shrinkable-layers")));

    auto templatePlane = plane("template-plane", planeWidth, planeHeight);
    templatePlane->hidden = true;
    root->addChild(templatePlane);

    // The aside: content turned towards the middle and pushed back, to the left or (the
    // flipped reference) to the right of the presenter.
    const float asideAngle = 22;
    auto aside = hiddenNode("foreground-reference");
    aside->position = {-0.36f, 0.02f, -0.55f};
    aside->rotation = QQuaternion::fromAxisAndAngle(0, 1, 0, asideAngle);
    aside->scale = {0.72f, 0.72f, 0.72f};
    root->addChild(aside);
    auto asideFlipped = hiddenNode("foreground-reference-flipped");
    asideFlipped->position = {0.36f, 0.02f, -0.55f};
    asideFlipped->rotation = QQuaternion::fromAxisAndAngle(0, 1, 0, -asideAngle);
    asideFlipped->scale = aside->scale;
    root->addChild(asideFlipped);

    auto pip = hiddenNode("pip-template");
    pip->position = pictureInPicturePosition();
    root->addChild(pip);
    auto chromaOverlay = hiddenNode("chroma-overlay-template");
    chromaOverlay->position = chromaOverlayPosition();
    root->addChild(chromaOverlay);

    // The countdown face in the top-left corner, in front of every layer.
    auto clock = plane("clock", 0.3f, 0.12f);
    clock->hidden = true;
    clock->position = {-frameHalfWidth + pipMargin + 0.15f, 0.5f - pipMargin - 0.06f, 0.008f};
    clock->material->setContents(clockFaceImage());
    clock->geometry->shaderModifiers = {ShaderModifier::ClockFace};
    clock->geometry->shaderValues[ClockFace::timeOffsetKey] = 0.0f;
    clock->geometry->shaderValues[ClockFace::timeSinceSyncKey] = 0.0f;
    clock->geometry->shaderValues[ClockFace::activeKey] = 1.0;
    auto timeRemaining = text("time-remaining", 0.075f);
    timeRemaining->position = {0, -0.0375f, 0.001f};
    clock->addChild(timeRemaining);
    root->addChild(clock);

    auto debugText = text("debug-text", 0.04f);
    debugText->position = {-frameHalfWidth + pipMargin, -0.5f + pipMargin, 0.009f};
    root->addChild(debugText);

    auto cube = plane("debug-cube", 0.08f, 0.08f);
    cube->hidden = true;
    cube->position = {frameHalfWidth - 0.1f, 0.4f, 0.01f};
    cube->rotation = QQuaternion::fromAxisAndAngle(1, 1, 0, 35);
    cube->material->setContents(QColor(255, 64, 32));
    root->addChild(cube);

    // Demo mode: the document window's capture swings in around its pivot from the left,
    // edge-on and transparent at rest; the teleprompter plane; the tablet model, upside
    // down and transparent at rest, with its screen.
    auto captureLeft = SceneNode::make(QStringLiteral("ui-capture-left"));
    captureLeft->opacity = 0;
    auto capturePlane = plane("ui-capture-plane", 0.9f, 0.6f);
    capturePlane->position = {-0.95f, 0.05f, -0.35f};
    captureLeft->addChild(capturePlane);
    root->addChild(captureLeft);

    auto teleprompter = plane("teleprompter", 0.5f, 0.28f);
    teleprompter->opacity = 0;
    teleprompter->position = {0, 0.62f, -0.2f};
    root->addChild(teleprompter);

    auto tablet = SceneNode::make(QStringLiteral("ipad-mirror"));
    tablet->opacity = 0;
    tablet->position = {0.55f, -0.2f, 0.2f};
    auto bezel = plane("ipad-bezel", 0.46f, 0.34f);
    bezel->material->setContents(QColor(20, 20, 24));
    tablet->addChild(bezel);
    auto screen = plane("screen", 0.42f, 0.315f);
    screen->position = {0, 0, 0.002f};
    tablet->addChild(screen);
    root->addChild(tablet);

    return scene;
}

} // namespace vantle
