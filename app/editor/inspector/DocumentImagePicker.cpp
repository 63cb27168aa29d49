/*
 * Fills a combo box with the picture files of a document's container and ties its selection to a
 * bound file name. refresh() rebuilds rows and selection from the document and the binding; the
 * class calls it at construction and after each pick. A pick writes the name first and then
 * refreshes, so the box shows what the binding holds.
 */
#include "app/editor/inspector/DocumentImagePicker.h"

#include "app/model/TarquelleDoc.h"
#include "app/output/MediaFileExtensions.h"
#include "platform/core/FileWrapper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace vantle {

DocumentImagePicker::DocumentImagePicker(std::shared_ptr<TarquelleDoc> doc, Binding<std::optional<QString>> fileName,
                                         QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), fileName_(std::move(fileName)), combo_(new QComboBox(this))
{
    setObjectName(QStringLiteral("documentImagePicker"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Image"), this));
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(combo_, 1);
    // activated fires only for a user's pick, so the selection set by refresh() is not written
    // back to the binding.
    connect(combo_, &QComboBox::activated, this, [this](int row) {
        if (row < 0) return;
        fileName_.set(combo_->itemText(row));
        refresh();
    });
    refresh();
}

QStringList DocumentImagePicker::imageNames(const TarquelleDoc& doc)
{
    QStringList names;
    const auto& container = doc.container();
    if (!container || !container->isDirectory()) return names;
    for (const auto& [name, wrapper] : container->children())
        if (hasImageFileExtension(name)) names.append(name);
    return names;
}

void DocumentImagePicker::refresh()
{
    const QSignalBlocker blocker(combo_);
    combo_->clear();
    if (doc_) combo_->addItems(imageNames(*doc_));
    const std::optional<QString> bound = fileName_.get();
    // Adding rows to an empty box selects the first one, so -1 has to be set explicitly when
    // nothing is bound; findText() also gives -1 for a name without a row.
    combo_->setCurrentIndex(bound ? combo_->findText(*bound, Qt::MatchExactly) : -1);
}

} // namespace vantle
