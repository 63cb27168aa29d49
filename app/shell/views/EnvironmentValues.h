// Values a view hands down to every view inside it, the way a window's content tells its
// children the text scale, the dashboard look, the document they show and the image drop
// zone around them. A widget reads the value set on itself or its nearest ancestor, or
// the value's default when none set one.
#pragma once

#include "app/shell/DashboardStyle.h"

#include <memory>

class QWidget;

namespace vantle {

class ImageDropZone;
class TarquelleDoc;

class EnvironmentValues {
public:
    // Each key with its default.
    struct FontScaleKey {
        static constexpr double defaultValue = 1.0;
    };
    struct DashboardStyleKey {
        static constexpr DashboardStyle defaultValue = DashboardStyle::regular;
    };
    struct TarquelleDocKey {
        // One empty document for the whole process, made on first use.
        static const std::shared_ptr<TarquelleDoc>& defaultValue();
    };
    struct ImageDropZoneKey {
        static constexpr ImageDropZone* defaultValue = nullptr;
    };

    static double fontScale(const QWidget* view);
    static void setFontScale(QWidget* view, double scale);

    static DashboardStyle dashboardStyle(const QWidget* view);
    static void setDashboardStyle(QWidget* view, DashboardStyle style);

    static std::shared_ptr<TarquelleDoc> tarquelleDoc(const QWidget* view);
    static void setTarquelleDoc(QWidget* view, std::shared_ptr<TarquelleDoc> document);

    static ImageDropZone* imageDropZone(const QWidget* view);
    static void setImageDropZone(QWidget* view, ImageDropZone* zone);
};

} // namespace vantle
