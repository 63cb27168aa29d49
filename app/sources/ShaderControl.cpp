/*
 * Keeps a slider, a text field and a bound float in step. An edit in either control runs set(),
 * which writes the binding, then valueChanged(), which redraws both controls, pushes the value to
 * the camera layer and calls the save callback. show() only redraws.
 */
#include "app/sources/ShaderControl.h"

#include "app/sources/CameraLayerControl.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace vantle {

namespace {
constexpr int kSteps = 1000;   // a continuous slider in practice
}

ShaderControl::ShaderControl(QString title, Binding<float> value, QString key, float minimum, float maximum,
                             std::function<void()> save, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      key_(std::move(key)),
      minimum_(minimum),
      maximum_(maximum),
      save_(std::move(save)),
      slider_(new QSlider(Qt::Horizontal, this)),
      field_(new QLineEdit(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    auto* heading = new QLabel(title, this);
    QFont small = heading->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    heading->setFont(small);
    column->addWidget(heading);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    slider_->setRange(0, kSteps);
    slider_->setAccessibleName(title);
    field_->setFixedWidth(40);
    field_->setValidator(new QDoubleValidator(field_));
    row->addWidget(slider_, 1);
    row->addWidget(field_);

    connect(slider_, &QSlider::valueChanged, this, [this](int step) {
        // Step 250 on a range of -1 to 1 gives -1 + 2 * 0.25 = -0.5.
        if (!showing_) set(minimum_ + (maximum_ - minimum_) * float(step) / float(kSteps));
    });
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const float number = QLocale().toFloat(field_->text(), &ok);
        // A number outside the slider's range is kept as it is.
        if (ok && std::isfinite(number)) set(number);
    });
    show(value_.get());
}

void ShaderControl::set(float value)
{
    value_.set(value);
    valueChanged(value);
}

void ShaderControl::valueChanged(float value)
{
    show(value);
    CameraLayerControl::shared().setCameraShaderValue(value, key_);
    if (save_) save_();
}

void ShaderControl::show(float value)
{
    // setValue() below emits valueChanged at once. Without this flag a typed 0.3333 on a range of
    // 0 to 2 would land on step 167 and be written back as 0.334.
    showing_ = true;
    // An empty or reversed range puts the slider at its start instead of dividing by zero.
    const float fraction = maximum_ > minimum_ ? (value - minimum_) / (maximum_ - minimum_) : 0.f;
    slider_->setValue(int(std::lround(std::clamp(fraction, 0.f, 1.f) * kSteps)));
    // Text is left alone while the field has the focus, so a redraw does not overwrite what is
    // being typed.
    if (!field_->hasFocus()) field_->setText(QLocale().toString(value, 'f', 3));
    showing_ = false;
}

} // namespace vantle
