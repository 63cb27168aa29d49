// The live program preview that stands in for the card editor while the window's
// document is presented: a "LIVE" badge beside the teleprompter status, then the program
// picture as composed (what the virtual camera sends, whether or not the camera helper
// runs), with the camera HUD over it and, at its top right, the layout picker of the live
// card's slide. It follows the video sources and the presentation (the live document and
// its current card). Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantle {

class Badge;
class Card;
class Presentation;
class ProgramPictureView;
class Script;
class Slide;
class TarquelleDoc;
class VideoSourcesState;

class EditorVirtualCameraPreview : public QWidget {
    Q_OBJECT
public:
    // Over the shared video sources and presentation.
    explicit EditorVirtualCameraPreview(std::shared_ptr<TarquelleDoc> doc, QWidget* parent = nullptr);
    EditorVirtualCameraPreview(std::shared_ptr<TarquelleDoc> doc, VideoSourcesState& state, Presentation& presentation,
                               QWidget* parent = nullptr);

    // Builds the content again from the observed objects.
    void rebuild();

    QWidget* content() const { return content_; }
    ProgramPictureView* picture() const { return picture_; }
    Badge* liveBadge() const { return badge_; }
    // Null while the live card has no slide.
    QWidget* layoutPicker() const { return layoutPicker_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildContent();
    void placeLayoutPicker();
    void followScript(const std::shared_ptr<TarquelleDoc>& latest);

    std::shared_ptr<TarquelleDoc> doc_;
    Presentation& presentation_;
    QWidget* content_ = nullptr;
    ProgramPictureView* picture_ = nullptr;
    Badge* badge_ = nullptr;
    QWidget* layoutPicker_ = nullptr;
    std::shared_ptr<Card> pickerCard_;
    std::shared_ptr<Slide> pickerSlide_;
    QPointer<QObject> scriptWatch_;
};

} // namespace vantle
