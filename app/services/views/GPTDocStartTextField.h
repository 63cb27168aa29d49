// The landing screen's form for a whole new script: audience, brief, goal and how many
// cards. "Generate Script" asks the form's own generation client, whose script opens as a
// new document window. While the request runs the form shows the prompt being worked on,
// a progress line with the elapsed time and "Cancel" (which abandons the request); a
// failure shows in place of the button until "Ok". Main thread.
#pragma once

#include <QFrame>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace vantle {

class OpenAIClient;
class ProgressTimer;
class StudioWebsiteClient;

class GPTDocStartTextField : public QWidget {
    Q_OBJECT
public:
    // Requests go through `website` (the shared client when none).
    explicit GPTDocStartTextField(QWidget* parent = nullptr, StudioWebsiteClient* website = nullptr);
    ~GPTDocStartTextField() override;

    static constexpr int minimumBriefLength = 10;   // user-perceived characters
    static constexpr int sliderSteps = 100;          // slider positions per card

    OpenAIClient& client() const { return *openAI_; }
    // The number of cards asked for: the slider's value truncated.
    int cardsWanted() const;
    void setCardsWanted(double cards);

    QLineEdit* audienceField() const { return audience_; }
    QPlainTextEdit* briefField() const { return brief_; }
    QPlainTextEdit* goalField() const { return outcome_; }
    QSlider* cardsSlider() const { return cards_; }
    QLabel* cardsLabel() const { return cardsLabel_; }
    QPushButton* generateButton() const { return generate_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* privacyButton() const { return privacy_; }
    QLabel* errorLabel() const { return errorText_; }
    QWidget* inputs() const { return inputs_; }
    QWidget* working() const { return working_; }
    QWidget* failure() const { return failure_; }
    QWidget* privacyNote() const { return privacyNote_; }
    ProgressTimer* progressTimer() const { return timer_; }

    // Sends the request (the button's action).
    void generate();

private:
    void refresh();
    void togglePrivacy();

    std::shared_ptr<OpenAIClient> openAI_;
    QWidget* inputs_;
    QLineEdit* audience_;
    QPlainTextEdit* brief_;
    QPlainTextEdit* outcome_;
    QSlider* cards_;
    QLabel* cardsLabel_;
    QWidget* working_;
    QPlainTextEdit* prompt_;
    QWidget* timerSlot_;
    ProgressTimer* timer_ = nullptr;
    QPushButton* cancel_;
    QWidget* failure_;
    QLabel* errorText_;
    QPushButton* ok_;
    QPushButton* generate_;
    QPushButton* privacy_;
    QFrame* privacyNote_;
    bool wasBusy_ = false;
};

} // namespace vantle
