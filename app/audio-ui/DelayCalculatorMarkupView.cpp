/*
 * Lays out the marking panel over its two buttons and turns their clicks into changes of the
 * application's current calibration. The view shares ownership of the run, while the queued button
 * actions hold it weakly, so a waiting action cannot keep an ended run alive.
 */
#include "app/audio-ui/DelayCalculatorMarkupView.h"

#include "app/audio-ui/WaveformClicker.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "platform/dispatch/MainQueue.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

DelayCalculatorMarkupView::DelayCalculatorMarkupView(std::shared_ptr<DelayCalculator> delayCalculator, QWidget* parent)
    : QWidget(parent), delayCalculator_(std::move(delayCalculator)), clicker_(new WaveformClicker(delayCalculator_, this)),
      tryAgain_(new QPushButton(tr("Try again"), this)), cancel_(new QPushButton(tr("Cancel"), this))
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(clicker_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(tryAgain_);
    row->addStretch(1);
    row->addWidget(cancel_);
    column->addLayout(row);
    setMinimumSize(500, 400);

    // Both replace or end the run, which removes this view: never from inside the click.
    const std::weak_ptr<DelayCalculator> run = delayCalculator_;
    connect(tryAgain_, &QPushButton::clicked, this, [run] {
        MainQueue::async([run] {
            if (const auto calculator = run.lock()) AppState::shared().startDelayCalculation(calculator->audioSourceSelection());
        });
    });
    connect(cancel_, &QPushButton::clicked, this, [run] {
        MainQueue::async([run] {
            AppState& state = AppState::shared();
            // Another run may have become current before this executes, so only this view's own
            // run is cleared. An expired run locks to null, which cannot equal the non-null
            // current one.
            if (state.delayCalculator.get() && state.delayCalculator.get() == run.lock()) state.delayCalculator = nullptr;
        });
    });
}

} // namespace vantle
