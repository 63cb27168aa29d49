/*
 * Follows the application's delay calculator and swaps the calibration face to match, with its own
 * visibility depending on whether a face exists.
 */
#include "app/output/views/DelayCalculatorHarness.h"

#include "app/shell/AppState.h"

#include <QHBoxLayout>

namespace vantle {

namespace {

DelayCalculatorHarness::FaceMaker& sharedMaker()
{
    static DelayCalculatorHarness::FaceMaker maker;
    return maker;
}

} // namespace

void DelayCalculatorHarness::setFaceMaker(FaceMaker maker) { sharedMaker() = std::move(maker); }

DelayCalculatorHarness::DelayCalculatorHarness(QWidget* parent) : QWidget(parent), makeFace_(sharedMaker())
{
    setObjectName(QStringLiteral("DelayCalculatorHarness"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
    AppState& appState = AppState::shared();
    appState.delayCalculator.sink(this, [this](const std::shared_ptr<DelayCalculator>& calculator) {
        calculatorChanged(calculator);
    });
    // Takes up a calibration that is already set when the harness is made.
    calculatorChanged(appState.delayCalculator.get());
}

void DelayCalculatorHarness::calculatorChanged(const std::shared_ptr<DelayCalculator>& calculator)
{
    // Deleting the widget also takes it out of the layout and turns face_ null, so the harness
    // hides below if no new face is made.
    if (face_) delete face_.data();
    if (calculator && makeFace_) {
        face_ = makeFace_(calculator, this);
        if (face_) layout()->addWidget(face_);
    }
    setVisible(face_ != nullptr);
}

} // namespace vantle
