// The tabs of a document window's inspector panel.
#pragma once

namespace vantle {

enum class InspectorTab { card, doc, dashboard, search };

} // namespace vantle
