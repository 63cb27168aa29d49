/*
 * Ties a slider and a number field to one published float. Edits from either only set the value;
 * the sink then redraws the row, pushes the value to the camera layer and saves. showing_ marks
 * slider movement made by show(), so that it is not taken for an edit.
 */
#include "app/sources/views/ShaderControl.h"

#include "app/sources/CameraLayerControl.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
constexpr int kSteps = 1000;   // a continuous slider in practice
}

ShaderControl::ShaderControl(QString title, Published<float>& value, QString key, float minimum, float maximum,
                             std::function<void()> save, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      value_(Binding<float>::to(value)),
      key_(std::move(key)),
      minimum_(minimum),
      maximum_(maximum),
      save_(std::move(save)),
      slider_(new QSlider(Qt::Horizontal, this)),
      field_(new QLineEdit(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    auto* heading = new QLabel(title_, this);
    QFont small = heading->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    heading->setFont(small);
    column->addWidget(heading);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    slider_->setRange(0, kSteps);
    slider_->setAccessibleName(title_);
    field_->setFixedWidth(40);
    field_->setValidator(new QDoubleValidator(field_));
    row->addWidget(slider_, 1);
    row->addWidget(field_);

    // Over a range of -1 to 1, step 250 gives -0.5. Without the showing_ test, drawing a value
    // would write it back rounded to a step or cut to the range.
    connect(slider_, &QSlider::valueChanged, this, [this](int step) {
        if (!showing_) value_.set(minimum_ + (maximum_ - minimum_) * float(step) / float(kSteps));
    });
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field untouched is no edit (its text is rounded).
        if (!field_->isModified()) return;
        // Enter leaves the focus in the field, where show() does not reset the text, so the flag
        // is cleared here or leaving the field would commit again.
        field_->setModified(false);
        bool ok = false;
        const float number = QLocale().toFloat(field_->text(), &ok);
        // A number outside the slider's range is kept as it is.
        if (ok && std::isfinite(number)) value_.set(number);
    });
    // One path for every change, whoever makes it; it ends with the row.
    value.sink(this, [this](const float& next) { valueChanged(next); });
    show(value_.get());
}

// Works from the value passed in, because the binding may still hold the old one at this point.
void ShaderControl::valueChanged(float value)
{
    show(value);
    CameraLayerControl::shared().setCameraShaderValue(value, key_);
    if (save_) save_();
}

void ShaderControl::show(float value)
{
    showing_ = true;
    // An empty range would divide by zero, so the handle rests at the left. With a range of 0 to
    // 2, the value 5 puts the handle at the right end while the field reads 5.
    float fraction = maximum_ > minimum_ ? (value - minimum_) / (maximum_ - minimum_) : 0.f;
    // clamp() lets NaN through, and rounding it to an integer has no defined result.
    if (std::isnan(fraction)) fraction = 0.f;
    slider_->setValue(int(std::lround(std::clamp(fraction, 0.f, 1.f) * kSteps)));
    // Text being typed is not overwritten while the field has the focus.
    if (!field_->hasFocus()) field_->setText(QLocale().toString(value, 'f', 3));
    showing_ = false;
}

} // namespace vantle
