/*
 * Asks the installed maker for a drop zone first and otherwise builds a framed label with the
 * slot's file name.
 */
#include "app/editor/inspector/panel/InspectorImageDropZones.h"

#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"

#include <QLabel>

namespace vantle {

QWidget* InspectorImageDropZones::make(const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                                       const std::shared_ptr<Slide>& slide, const SlideImageType& type, QWidget* parent)
{
    // An installed maker may still return null, which leads to the label just as a missing maker
    // does.
    if (const Maker& maker = installed())
        if (QWidget* zone = maker(doc, card, slide, type, parent)) return zone;
    // Stays empty when the slide or document is null or no file name is set, and the label then
    // reads "No image". A fragment needs neither object, since its type carries the file name.
    QString name;
    switch (type.kind()) {
    case SlideImageType::Kind::fragment: name = type.filename(); break;
    case SlideImageType::Kind::content: name = slide ? slide->imageFilename.get().value_or(QString()) : QString(); break;
    case SlideImageType::Kind::background:
        name = slide ? slide->backgroundImageFilename.get().value_or(QString()) : QString();
        break;
    case SlideImageType::Kind::branding:
        name = doc ? doc->configuration()->brandingImage.get().value_or(QString()) : QString();
        break;
    }
    auto* label = new QLabel(name.isEmpty() ? QStringLiteral("No image") : name, parent);
    label->setObjectName(QStringLiteral("imageDropZone"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(48);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { border: 1px dashed palette(mid); border-radius: 8px; padding: 6px; }"));
    return label;
}

} // namespace vantle
