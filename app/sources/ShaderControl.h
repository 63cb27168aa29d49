// One titled slider row of the camera settings: a slider over the row's range and a
// number field editing the same value. Every change, from either control or from the
// record itself while the row is shown, pushes the value to the camera layer's shader
// under the row's key and asks for the sources to be saved.
#pragma once

#include "app/shell/Binding.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QSlider;

namespace vantle {

class ShaderControl : public QWidget {
    Q_OBJECT
public:
    ShaderControl(QString title, Binding<float> value, QString key, float minimum, float maximum,
                  std::function<void()> save, QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    QSlider* slider() const { return slider_; }
    QLineEdit* field() const { return field_; }
    // Shows the bound value again and pushes it (the record changed elsewhere).
    void valueChanged(float value);

private:
    void set(float value);
    void show(float value);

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
