// How far a movie conversion has come, in milliseconds of movie time.
#pragma once

#include <QtGlobal>

namespace vantle {

struct IngestionProgress {
    qint64 completed = 0;
    qint64 total = 0;

    double fraction() const { return total > 0 ? double(completed) / double(total) : 0.0; }
    bool operator==(const IngestionProgress&) const = default;
};

} // namespace vantle
