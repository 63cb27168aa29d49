#include "app/shell/views/EnvironmentValues.h"

#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/shell/ImageDropZone.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

Q_DECLARE_METATYPE(std::shared_ptr<vantle::TarquelleDoc>)
Q_DECLARE_METATYPE(QPointer<vantle::ImageDropZone>)

namespace vantle {

namespace {
// Kept as dynamic properties, which a widget's children find by walking up.
constexpr const char* kFontScale = "vantle.environment.fontScale";
constexpr const char* kDashboardStyle = "vantle.environment.dashboardStyle";
constexpr const char* kTarquelleDoc = "vantle.environment.tarquelleDoc";
constexpr const char* kImageDropZone = "vantle.environment.imageDropZone";

QVariant lookUp(const QWidget* view, const char* key)
{
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        const QVariant value = w->property(key);
        if (value.isValid()) return value;
    }
    return {};
}
} // namespace

const std::shared_ptr<TarquelleDoc>& EnvironmentValues::TarquelleDocKey::defaultValue()
{
    static const auto placeholder = std::make_shared<TarquelleDoc>(
        std::make_shared<Script>(Script::CardList{}, std::nullopt), TarquelleDocConfiguration::shared());
    return placeholder;
}

double EnvironmentValues::fontScale(const QWidget* view)
{
    const QVariant value = lookUp(view, kFontScale);
    return value.isValid() ? value.toDouble() : FontScaleKey::defaultValue;
}

void EnvironmentValues::setFontScale(QWidget* view, double scale) { view->setProperty(kFontScale, scale); }

DashboardStyle EnvironmentValues::dashboardStyle(const QWidget* view)
{
    const QVariant value = lookUp(view, kDashboardStyle);
    return value.isValid() ? DashboardStyle(value.toInt()) : DashboardStyleKey::defaultValue;
}

void EnvironmentValues::setDashboardStyle(QWidget* view, DashboardStyle style)
{
    view->setProperty(kDashboardStyle, int(style));
}

std::shared_ptr<TarquelleDoc> EnvironmentValues::tarquelleDoc(const QWidget* view)
{
    const QVariant value = lookUp(view, kTarquelleDoc);
    if (value.isValid())
        if (auto document = value.value<std::shared_ptr<TarquelleDoc>>()) return document;
    return TarquelleDocKey::defaultValue();
}

void EnvironmentValues::setTarquelleDoc(QWidget* view, std::shared_ptr<TarquelleDoc> document)
{
    view->setProperty(kTarquelleDoc, QVariant::fromValue(std::move(document)));
}

ImageDropZone* EnvironmentValues::imageDropZone(const QWidget* view)
{
    const QVariant value = lookUp(view, kImageDropZone);
    return value.isValid() ? value.value<QPointer<ImageDropZone>>().data() : ImageDropZoneKey::defaultValue;
}

void EnvironmentValues::setImageDropZone(QWidget* view, ImageDropZone* zone)
{
    view->setProperty(kImageDropZone, QVariant::fromValue(QPointer<ImageDropZone>(zone)));
}

} // namespace vantle
