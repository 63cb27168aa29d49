// Whether this process is only a design-time preview host: the environment variable
// XCODE_RUNNING_FOR_PREVIEWS is "1". Start-up work, URL commands and search activations
// do nothing then. Read once, on first use.
#pragma once

namespace vantle {

bool isRunningForPreviews();

} // namespace vantle
