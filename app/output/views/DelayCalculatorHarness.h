// Where the face of a running delay calibration lies over a camera picture: while the
// application's delay calculator is set it holds that calibration's face, made by the
// face maker the application sets, and fills its parent's picture; otherwise it is
// hidden, holds nothing and takes no pointer. A new calibration replaces the face.
// Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vantle {

class DelayCalculator;

class DelayCalculatorHarness : public QWidget {
    Q_OBJECT
public:
    using FaceMaker = std::function<QWidget*(const std::shared_ptr<DelayCalculator>& calculator, QWidget* parent)>;
    // For every harness made afterwards; set once by the application. Without it the
    // harness stays empty.
    static void setFaceMaker(FaceMaker maker);

    explicit DelayCalculatorHarness(QWidget* parent = nullptr);

    // The face of the running calibration; null while none runs.
    QWidget* face() const { return face_; }

private:
    void calculatorChanged(const std::shared_ptr<DelayCalculator>& calculator);

    const FaceMaker makeFace_;
    QPointer<QWidget> face_;
};

} // namespace vantle
