// The program picture as the virtual camera sends it, drawn into a box that keeps the
// ratio 1.777777 inside the space offered. It reads the program picture feed while it is
// on screen (and tells the feed it is watching), black until a first picture arrives.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

class QTimer;

namespace vantle {

class ProgramPictureView : public QWidget {
    Q_OBJECT
public:
    static constexpr double aspectRatio = 1.777777;

    explicit ProgramPictureView(QWidget* parent = nullptr);
    ~ProgramPictureView() override;

    // The box the picture fills inside this view.
    QRectF pictureRect() const;
    const QImage& picture() const { return picture_; }
    // Takes the feed's newest picture now (the timer does it while shown).
    void refresh();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width / aspectRatio); }
    QSize sizeHint() const override { return {480, heightForWidth(480)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setWatching(bool watching);

    QTimer* timer_;
    QImage picture_;
    std::uint64_t serial_ = 0;
    bool watching_ = false;
};

} // namespace vantle
