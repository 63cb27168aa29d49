// The inspector's view of one image slot (a slide's content or background picture, an
// image line's picture, or the document's branding picture): the picture fitted into the
// zone, or an empty dashed target. Dropping a file on it (only the first of several) or
// clicking the empty target to choose a picture hands the file to the media import,
// which stores it in "Media" and names it in the slot with undo. A dropped file that is
// no picture or movie, and an import that fails, show their reason in the zone and
// change nothing. The picture can be dragged out as its file, shown in the file manager
// ("Show in Finder") and removed with "Remove" (undo and redo put it back and take it
// away again). The zone also stands in the environment (ImageDropZone) for the views
// inside it that take dropped pictures. Main thread.
#pragma once

#include "app/model/SlideImageType.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantle {

class DocumentWindowState;
class ImageDropZone;
class ImageDropZoneContext;
class MediaIngestion;
class TarquelleDoc;
class UndoManager;

class ImageDropZoneView : public QWidget {
    Q_OBJECT
public:
    ImageDropZoneView(std::shared_ptr<TarquelleDoc> doc, ImageDropZoneContext* context, SlideImageType type,
                      DocumentWindowState* documentWindowState, UndoManager* undoManager, QWidget* parent = nullptr);
    ~ImageDropZoneView() override;

    const SlideImageType& type() const { return type_; }
    // The slot's picture now, or none.
    std::optional<QImage> image() const;
    // The file a drag out and "Show in Finder" use, or none.
    std::optional<QUrl> imageURL() const;
    // The files "Show in Finder" shows, in order.
    QList<QUrl> revealedURLs() const;

    bool isDragOver() const { return dragOver_; }
    bool isHoverOver() const { return hoverOver_; }
    bool isBrowsingFiles() const { return browsingFiles_; }
    // The import the zone last started.
    const std::shared_ptr<MediaIngestion>& ingestion() const { return ingestion_; }
    // Why the last drop or import changed nothing; empty otherwise.
    QString problem() const;
    QPushButton* removeButton() const { return remove_; }
    // The seam the views inside the zone report dropped pictures to.
    ImageDropZone* environmentZone() const { return environmentZone_; }

    // The zone's actions, as the user reaches them.
    void drop(const QList<QUrl>& urls);
    void browse();
    void showInFinder();
    void remove();

    // Shows a file in the file manager; replaceable so a session without one still works.
    using Revealer = std::function<void(const QUrl& file)>;
    static void setRevealer(Revealer revealer);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void import(const QUrl& url);
    void refresh();
    void setProblem(const QString& text);

    std::shared_ptr<TarquelleDoc> doc_;
    QPointer<ImageDropZoneContext> context_;
    SlideImageType type_;
    QPointer<DocumentWindowState> windowState_;
    QPointer<UndoManager> undoManager_;
    std::shared_ptr<MediaIngestion> ingestion_;
    ImageDropZone* environmentZone_;
    bool dragOver_ = false;
    bool hoverOver_ = false;
    bool browsingFiles_ = false;
    QPoint pressPosition_;
    bool pressed_ = false;
    QPushButton* remove_;
    QProgressBar* spinner_;
    QLabel* problem_;
};

} // namespace vantle
