// Where the user gives a card its video: a dashed 16:9 area that takes a dropped file or,
// on a click, asks for a movie with the file chooser. Either way it imports the file into
// the zone's card through the holder's ingestion slot, so the import goes on when the
// zone closes. A drop closes the popup that holds the zone at once (its import shows in
// the holder's views); a chosen movie converts in place, with "Converting Video...", the
// progress and "Cancel". Dropped files are not filtered: a picture becomes the slide's
// background, other files only land in the package. Main thread.
#pragma once

#include "app/model/SlideImageType.h"
#include "app/shell/Binding.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QGraphicsOpacityEffect;

namespace vantle {

class Card;
class IngestionProgressView;
class MediaIngestion;

class VideoDropZone : public QWidget {
    Q_OBJECT
public:
    static const QString addTitle;          // "Add Video"
    static const QString convertingTitle;   // "Converting Video..."

    // Asks for one file of the given extensions and answers later (none: cancelled).
    using FileChooser = std::function<void(QWidget* parent, const QStringList& extensions, bool directories,
                                           std::function<void(std::optional<QUrl>)> answer)>;

    VideoDropZone(std::shared_ptr<Card> card, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                  FileChooser chooser, QWidget* parent = nullptr);

    QString title() const;
    bool isConverting() const;
    bool dragOver() const { return dragOver_; }
    bool hovering() const { return hovering_; }
    bool fileDialogIsOpen() const { return fileDialogIsOpen_; }
    // The drop area's opacity: 1 while a drag is over it or an import is held, 0.9 under
    // the pointer, else 0.5.
    double areaOpacity() const;
    QWidget* dropArea() const { return area_; }

    // Opens the chooser (what a click on the label group does).
    void chooseFile();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `pictureDestination`: where a picture goes (none: only into "Media").
    void startImport(const QUrl& url, std::optional<SlideImageType> pictureDestination);
    void followIngestion();
    void refresh();

    std::shared_ptr<Card> card_;
    Binding<std::shared_ptr<MediaIngestion>> ingestion_;
    FileChooser chooser_;
    bool dragOver_ = false;
    bool hovering_ = false;
    bool fileDialogIsOpen_ = false;
    QLabel* title_ = nullptr;
    QWidget* area_ = nullptr;
    QWidget* labelGroup_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* busy_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    IngestionProgressView* progressView_ = nullptr;
    std::shared_ptr<MediaIngestion> followed_;
    QMetaObject::Connection followWatch_;
};

} // namespace vantle
