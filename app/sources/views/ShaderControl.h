// One titled slider row of the camera settings: a slider over the row's range and a
// number field editing the same published value. Every change of the value, from either
// control or from the record itself while the row is shown, pushes the value to the
// camera layer's shader under the row's key and asks for the sources to be saved.
#pragma once

#include "app/shell/Binding.h"
#include "platform/core/Published.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QSlider;

namespace vantle {

class ShaderControl : public QWidget {
    Q_OBJECT
public:
    // `value` must outlive the row; `save` runs after every push.
    ShaderControl(QString title, Published<float>& value, QString key, float minimum, float maximum,
                  std::function<void()> save, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& key() const { return key_; }
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    QSlider* slider() const { return slider_; }
    QLineEdit* field() const { return field_; }

private:
    // The value about to be stored, from the controls or from elsewhere.
    void valueChanged(float value);
    void show(float value);

    const QString title_;
    Binding<float> value_;
    const QString key_;
    const float minimum_;
    const float maximum_;
    std::function<void()> save_;
    QSlider* slider_;
    QLineEdit* field_;
    bool showing_ = false;
};

} // namespace vantle
