// The "Generate..." popover of a document window's card list: the brief, how many cards
// (1 to 10), image prompts or not, and whether the script goes along for context. Its
// request is fixed when it opens: the window's current card generation when there is one
// (a running or failed one, with its fields), else a new request for the window's
// document and selection. "Generate" hands it to the window and closes. Main thread.
#pragma once

#include <QFrame>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace vantle {

class CardTextGeneration;
class DocumentWindowState;

class GenerateTextPanel : public QFrame {
    Q_OBJECT
public:
    GenerateTextPanel(DocumentWindowState& windowState, std::function<void()> dismissed = {}, QWidget* parent = nullptr);
    ~GenerateTextPanel() override;

    const std::shared_ptr<CardTextGeneration>& generation() const { return generation_; }
    QLineEdit* promptField() const { return prompt_; }
    QSlider* countSlider() const { return count_; }
    QLabel* countLabel() const { return countLabel_; }
    QCheckBox* graphicsToggle() const { return graphics_; }
    QCheckBox* uploadToggle() const { return upload_; }
    QPushButton* generateButton() const { return generate_; }

    // The button's action: nothing for an empty prompt.
    void generate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    DocumentWindowState& windowState_;
    std::function<void()> dismissed_;
    std::shared_ptr<CardTextGeneration> generation_;
    QLineEdit* prompt_;
    QSlider* count_;
    QLabel* countLabel_;
    QCheckBox* graphics_;
    QCheckBox* upload_;
    QPushButton* generate_;
};

} // namespace vantle
