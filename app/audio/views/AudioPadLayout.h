// How a host arranges audio pads: in a row, in a column, or as cells of the dashboard's
// grid. The audio inputs panel hands it to every pad and to its add button.
#pragma once

namespace vantle {

enum class AudioPadLayout { horizontal, vertical, pad };

} // namespace vantle
