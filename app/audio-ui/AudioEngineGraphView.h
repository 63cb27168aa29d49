// The running engine's processing graph drawn from its description: each node a box with
// its shown name at its placed position, each connection a line from its source to its
// destination (dashed while disabled). Read again on "Refresh". Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace vantle {

class AudioEngineViewModel;
class AudioState;

class AudioEngineGraphView : public QWidget {
    Q_OBJECT
public:
    explicit AudioEngineGraphView(AudioState& audioState, QWidget* parent = nullptr);
    ~AudioEngineGraphView() override;

    const AudioEngineViewModel& model() const { return *model_; }
    QPushButton* refreshButton() const { return refresh_; }
    // Reads the engine's graph again into a fresh model.
    void reload();

    static constexpr int nodeWidth = 80;
    static constexpr int nodeHeight = 36;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AudioState& audioState_;
    std::unique_ptr<AudioEngineViewModel> model_;
    QPushButton* refresh_;
};

} // namespace vantle
