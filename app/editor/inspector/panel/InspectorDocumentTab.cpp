/*
 * Builds the three stacked sections once in the constructor; after that only the media rows are
 * made anew, by refreshMedia(). That method runs at the end of construction and again whenever the
 * application shows the tab. It reads the files from the document's container and asks the window
 * state for each file's location. The design pickers and the overlay zone are handed the document
 * or its configuration and are not touched again here.
 */
#include "app/editor/inspector/panel/InspectorDocumentTab.h"

#include "app/editor/inspector/DesignSystemPicker.h"
#include "app/editor/inspector/FontManager.h"
#include "app/editor/inspector/SlideFontPicker.h"
#include "app/shell/FileReveal.h"
#include "app/editor/inspector/panel/InspectorImageDropZones.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/FileWrapper.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

// The box always gets a QVBoxLayout. The constructor relies on this when it casts the layout of
// the design box back, so a different layout type here would make that cast invalid.
QGroupBox* section(const QString& title, const QString& name, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    return box;
}

} // namespace

InspectorDocumentTab::InspectorDocumentTab(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                                           QWidget* parent)
    : QWidget(parent), document_(std::move(document)), windowState_(windowState)
{
    setObjectName(QStringLiteral("inspectorDocumentTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* design = section(QStringLiteral("Design System"), QStringLiteral("designSystem"), this);
    layout->addWidget(design);
    designLayout_ = static_cast<QVBoxLayout*>(design->layout());
    // Comes after designLayout_ is set, because the pickers are added to that layout.
    fillDesignSystem();

    auto* overlay = section(QStringLiteral("Overlay"), QStringLiteral("overlay"), this);
    // Card and slide are null because the branding image belongs to the document, not to a slide.
    overlay_ = InspectorImageDropZones::make(document_, nullptr, nullptr, SlideImageType::branding(), overlay);
    overlay->layout()->addWidget(overlay_);
    layout->addWidget(overlay);

    // A list of names under its header, with no frame around it that would read as a
    // field to type in.
    mediaBox_ = new QWidget(this);
    mediaBox_->setObjectName(QStringLiteral("media"));
    mediaLayout_ = new QVBoxLayout(mediaBox_);
    mediaLayout_->setContentsMargins(0, 0, 0, 0);
    mediaLayout_->addWidget(new QLabel(QStringLiteral("Media"), mediaBox_));
    noMedia_ = new QLabel(QStringLiteral("No media files"), mediaBox_);
    noMedia_->setObjectName(QStringLiteral("noMediaFiles"));
    noMedia_->setForegroundRole(QPalette::PlaceholderText);
    mediaLayout_->addWidget(noMedia_);
    layout->addWidget(mediaBox_);
    // Has to stay last: it fills mediaLayout_ and toggles noMedia_, so both must exist by now.
    refreshMedia();
}

// Needs a document, unlike refreshMedia(), which treats a missing one as having no files.
void InspectorDocumentTab::fillDesignSystem()
{
    const auto& config = document_->configuration();
    designLayout_->addWidget(new DesignSystemPicker(config, document_->undoManager(), this));
    designLayout_->addWidget(new SlideFontPicker(config, FontManager::shared(), this));
}

// A spontaneous show event comes from the window system, for instance when a minimized window is
// restored. Only shows made by the application, such as a switch to this tab, rebuild the rows.
void InspectorDocumentTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) refreshMedia();
}

void InspectorDocumentTab::refreshMedia()
{
    // deleteLater() leaves the old rows as children of mediaBox_ until the event loop runs. Hiding
    // them takes them out of the layout at once, so old and new rows are never seen together.
    for (const MediaRow& row : mediaRows_) {
        row.row->hide();
        row.row->deleteLater();
    }
    mediaRows_.clear();
    const auto& container = document_ ? document_->container() : nullptr;
    // The order of the tests matters: children() is asked only of a container that exists and is a
    // directory. All three failing cases lead to the same "No media files" label.
    const bool empty = !container || !container->isDirectory() || container->children().empty();
    // Without files the section says so rather than showing an empty box.
    noMedia_->setVisible(empty);
    if (empty) return;
    const QFont mono = FixedPitchFont::system();
    for (const auto& [name, wrapper] : container->children()) {
        auto* row = new QWidget(mediaBox_);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QToolButton* reveal = nullptr;
        // A file without a location gets no button, and reveal stays null in its MediaRow.
        if (const std::optional<QUrl> location = windowState_.mediaURL(name)) {
            reveal = new QToolButton(row);
            reveal->setObjectName(QStringLiteral("revealMediaFile"));
            reveal->setAutoRaise(true);
            reveal->setIcon(SystemSymbol::icon(QStringLiteral("magnifyingglass.circle.fill")));
            reveal->setText(QStringLiteral("Show"));
            reveal->setToolTip(QStringLiteral("Show in file manager"));
            // Copied so that the click handler owns its URL; `location` ends with this block, long
            // before a click.
            const QUrl url = *location;
            connect(reveal, &QToolButton::clicked, this, [url] { FileReveal::reveal(url); });
            rowLayout->addWidget(reveal);
        }
        // The name is shown, never edited: the package's files keep their names.
        auto* field = new QLineEdit(name.isEmpty() ? QStringLiteral("File") : name, row);
        field->setObjectName(QStringLiteral("mediaFileName"));
        field->setPlaceholderText(QStringLiteral("Filename"));
        field->setReadOnly(true);
        // Drawn as a line of the list, not as a box to type in.
        field->setFrame(false);
        field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        field->setFont(mono);
        // The stretch of 1 gives the name all the width the button leaves, or the whole row when
        // there is no button.
        rowLayout->addWidget(field, 1);
        mediaLayout_->addWidget(row);
        mediaRows_.push_back({row, reveal, field});
    }
}

} // namespace vantle
