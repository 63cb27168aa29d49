/*
 * Shows a snapshot of the audio engine's graph. reload() describes the controller, parses that
 * into a new model, lays it out and sizes the widget to fit, while paintEvent() just reads the
 * finished model. A change in the engine therefore shows only after the next reload().
 */
#include "app/audio-ui/AudioEngineGraphView.h"

#include "app/audio/AudioEngineGraphDescription.h"
#include "app/audio/AudioEngineViewModel.h"
#include "app/audio/AudioState.h"

#include <QPainter>
#include <QPushButton>

namespace vantle {

AudioEngineGraphView::AudioEngineGraphView(AudioState& audioState, QWidget* parent)
    : QWidget(parent), audioState_(audioState), refresh_(new QPushButton(QStringLiteral("Refresh"), this))
{
    setObjectName(QStringLiteral("AudioEngineGraphView"));
    refresh_->move(8, 8);
    connect(refresh_, &QPushButton::clicked, this, &AudioEngineGraphView::reload);
    // The model must exist before the first paint or call of model(), which dereference it
    // unchecked.
    reload();
}

// Defined here, where the model's type is complete, as the unique_ptr needs that to delete it.
AudioEngineGraphView::~AudioEngineGraphView() = default;

void AudioEngineGraphView::reload()
{
    auto model = std::make_unique<AudioEngineViewModel>();
    model->parse(AudioEngineGraphDescription::describe(audioState_.audioController()));
    model->layout();
    model_ = std::move(model);
    QSize extent(320, 200);
    // A node centred at (400, 300) asks for 500 by 396; its box ends at 440 across and, with the
    // 40 that paintEvent() adds, at 358 down.
    for (const auto& [id, node] : model_->nodes)
        extent = extent.expandedTo(QSize(int(node->position.x()) + nodeWidth + 20, int(node->position.y()) + nodeHeight + 60));
    setMinimumSize(extent);
    update();
}

void AudioEngineGraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Positions are the boxes' centres, below the button row.
    const QPointF offset(0, 40);
    const QColor text = palette().color(QPalette::WindowText);
    for (const AudioEngineViewModel::Connection& connection : model_->connections) {
        const auto from = model_->nodes.find(connection.sourceID);
        const auto to = model_->nodes.find(connection.destID);
        // A connection that names an unknown node is left out.
        if (from == model_->nodes.end() || to == model_->nodes.end()) continue;
        painter.setPen(QPen(text, 1.5, connection.enabled ? Qt::SolidLine : Qt::DashLine));
        painter.drawLine(from->second->position + offset + QPointF(nodeWidth / 2.0, 0),
                         to->second->position + offset - QPointF(nodeWidth / 2.0, 0));
    }
    // Drawn after the lines, so that the boxes cover them where they cross.
    for (const auto& [id, node] : model_->nodes) {
        const QRectF box(node->position + offset - QPointF(nodeWidth / 2.0, nodeHeight / 2.0), QSizeF(nodeWidth, nodeHeight));
        painter.setPen(QPen(text, 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(box, 6, 6);
        painter.drawText(box, Qt::AlignCenter, node->displayName());
    }
}

} // namespace vantle
