// Which change of a measured frame is worth storing (see FramePreferenceModifier::storeFrame).
#pragma once

namespace vantle {

enum class FrameUpdateRule { height = 0, width = 1, size = 2, always = 3 };

} // namespace vantle
