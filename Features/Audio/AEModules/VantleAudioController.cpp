#include "Features/Audio/AEModules/VantleAudioController.h"

namespace vantle {

struct VantleAudioController::Graph {};

const QString VantleAudioController::movieIdentifier = QStringLiteral("movie");

VantleAudioController::VantleAudioController() : graph_(std::make_shared<Graph>()) {}

VantleAudioController::VantleAudioController(const QString&) : VantleAudioController() {}

VantleAudioController::~VantleAudioController() = default;

void VantleAudioController::setHeadphonesMuted(bool muted) { headphonesMuted_.store(muted, std::memory_order_relaxed); }

} // namespace vantle
