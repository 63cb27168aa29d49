#include "app/audio/AudioRouter.h"

namespace vantle {

AudioRouter::AudioRouter(QString sourceId, QObject* parent) : ObservableObject(parent), sourceId_(std::move(sourceId)) {}

void AudioRouter::setHeadphoneMonitoring(bool monitoring)
{
    emit willChange();
    headphoneMonitoring_ = monitoring;
    emit changed();
}

} // namespace vantle
