// The audio/video delay calibration in progress. The audio calibration fills it in; the
// application state only holds it while a calibration runs.
#pragma once

namespace vantle {

class DelayCalculator {
public:
    virtual ~DelayCalculator() = default;
};

} // namespace vantle
