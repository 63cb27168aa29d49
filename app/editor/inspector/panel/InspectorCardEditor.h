// The card tab of the inspector for one card with a slide: the "Add..." menu, the slide's
// alignment and contrast, a drop zone per inline image, the background image with its
// mode and picker, the card's video, the record button, the second camera, the shared
// screen source, music, triggers, picture in picture and demo mode, each entry present
// only while the card has what it edits. Alignment, contrast, background and demo mode
// are undoable steps of the document's undo manager; the picture-in-picture toggle is
// not. A change of the card that adds or removes an entry rebuilds the entries (later in
// the event loop); other changes only show the new values. The one state of its own is
// the pending media import of the video panel and the record button. Main thread.
#pragma once

#include "app/model/SlideLayout.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QToolButton;
class QVBoxLayout;

namespace vantle {

class Card;
class DocumentWindowState;
class MediaIngestion;
class Presentation;
class SegmentedControl;
class Slide;
class TarquelleDoc;
class UndoManager;

class InspectorCardEditor : public QWidget {
    Q_OBJECT
public:
    // The layouts the "Alignment" picker offers, in order (not the ephemeral full screen).
    static const std::vector<SlideLayout>& offeredLayouts();

    InspectorCardEditor(std::shared_ptr<TarquelleDoc> document, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                        DocumentWindowState& windowState, Presentation& presentation, QWidget* parent = nullptr);
    ~InspectorCardEditor() override;

    const std::shared_ptr<Card>& card() const { return card_; }
    // Entries by object name, null while left out: "alignment", "contrast",
    // "backgroundImage", "video", "recordButton", "secondCamera", "screenSharing",
    // "music", "triggers", "pictureInPicture", "demoMode", "addContent".
    QWidget* entry(const QString& name) const;
    // The drop zones of the slide's inline images, in the order of the image lines.
    const std::vector<QWidget*>& imageDropZones() const { return imageZones_; }
    SegmentedControl* alignmentPicker() const { return alignment_; }
    SegmentedControl* contrastPicker() const { return contrast_; }
    QToolButton* removeBackgroundButton() const { return removeBackground_; }
    QCheckBox* pictureInPictureToggle() const { return pip_; }
    QCheckBox* demoModeToggle() const { return demo_; }
    // Rebuilds now when the entries are out of date.
    void rebuildIfNeeded();

private:
    QString entriesKey() const;
    void scheduleRebuild();
    void rebuild();
    void refreshValues();
    void followSlide();
    void writeLayout(SlideLayout layout);
    void writePictureInPicture(bool on);
    UndoManager* undoManager() const;

    std::shared_ptr<TarquelleDoc> document_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    DocumentWindowState& windowState_;
    Presentation& presentation_;
    std::shared_ptr<MediaIngestion> ingestion_;

    QVBoxLayout* layout_;
    QPointer<QWidget> entries_;
    std::vector<QWidget*> imageZones_;
    SegmentedControl* alignment_ = nullptr;
    SegmentedControl* contrast_ = nullptr;
    QToolButton* removeBackground_ = nullptr;
    QCheckBox* pip_ = nullptr;
    QCheckBox* demo_ = nullptr;
    QString shownKey_;
    QPointer<QObject> watchedSlide_;
    bool rebuildQueued_ = false;
};

} // namespace vantle
