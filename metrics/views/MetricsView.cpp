/*
 * Wraps one Quantaro of the normal style in a layout without margins, so that it fills the widget;
 * without a given state it charts the shared one.
 */
#include "metrics/views/MetricsView.h"

#include "metrics/MetricsState.h"
#include "metrics/views/Quantaro.h"

#include <QVBoxLayout>

namespace vantle {

MetricsView::MetricsView(QWidget* parent) : MetricsView(MetricsState::shared(), parent) {}

MetricsView::MetricsView(MetricsState& state, QWidget* parent)
    : QWidget(parent), content_(new Quantaro(Quantaro::Style::normal, state, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
}

} // namespace vantle
