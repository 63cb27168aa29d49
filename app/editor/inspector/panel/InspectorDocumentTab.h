// The inspector's document tab: "Design System" (the slide design and the document
// font), "Overlay" (the drop zone of the document's branding image) and "Media" (one row
// per file of the document's "Media" folder: a button that shows the file in the file
// manager when the file has a location, and its name in a read-only field). It follows
// the document's configuration and rebuilds the media rows when the tab is shown again.
// Main thread.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vantle {

class DocumentWindowState;
class TarquelleDoc;

class InspectorDocumentTab : public QWidget {
    Q_OBJECT
public:
    InspectorDocumentTab(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                         QWidget* parent = nullptr);

    struct MediaRow {
        QWidget* row;
        QToolButton* reveal;   // null when the file has no location
        QLineEdit* name;
    };
    const std::vector<MediaRow>& mediaRows() const { return mediaRows_; }
    QWidget* overlayDropZone() const { return overlay_; }
    void refreshMedia();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDesignSystem();

    std::shared_ptr<TarquelleDoc> document_;
    DocumentWindowState& windowState_;
    QVBoxLayout* designLayout_ = nullptr;
    QWidget* overlay_ = nullptr;
    QWidget* mediaBox_;
    QVBoxLayout* mediaLayout_;
    std::vector<MediaRow> mediaRows_;
    QLabel* noMedia_ = nullptr;
};

} // namespace vantle
