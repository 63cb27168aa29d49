// How dashboard views lay themselves out: the regular look, or the compact one that
// dashboard containers with little room ask for.
#pragma once

namespace vantle {

enum class DashboardStyle { regular, compact };

} // namespace vantle
