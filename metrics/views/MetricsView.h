// The metrics chart view in its normal style, as one widget without parameters.
#pragma once

#include <QWidget>

namespace vantle {

class MetricsState;
class Quantaro;

class MetricsView : public QWidget {
    Q_OBJECT
public:
    explicit MetricsView(QWidget* parent = nullptr);
    MetricsView(MetricsState& state, QWidget* parent = nullptr);

    Quantaro* content() const { return content_; }

private:
    Quantaro* content_;
};

} // namespace vantle
