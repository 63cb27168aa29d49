// A finished calibration run over a real clap movie (made by ffmpeg): the movie at the
// run's path, the recording finished and the analysis in, as the recorder leaves it.
#pragma once

#include "app/shell/DelayCalculator.h"
#include "tests/support/ClapMovie.h"

#include <QSignalSpy>

#include <memory>

namespace vantle::test {

inline std::shared_ptr<DelayCalculator> finishedCalibration(AudioSourceSelection source = {}, ClapMovie movie = {})
{
    auto calculator = std::make_shared<DelayCalculator>(std::move(source));
    if (!movie.writeMovie(calculator->url())) return nullptr;
    QSignalSpy analysed(calculator.get(), &DelayCalculator::analysisFinished);
    calculator->recordingFinished();
    if (!analysed.wait(20000) || !calculator->frames.get() || !calculator->player()) return nullptr;
    return calculator;
}

} // namespace vantle::test
