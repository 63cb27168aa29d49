// The control of a generated card that carries an image prompt: review or edit the
// prompt, choose whether the picture is a slide background, and ask the web service for
// it. The downloaded picture (HTTPS, or the service's own address; checked to be an image)
// goes into the document's media under a safe, unique name and onto the card, undoably;
// the card's generated content is then cleared and the control goes. A progress bar
// stands in for the control while a picture is being made. Main thread.
#pragma once

#include <QFrame>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vantle {

class Card;
class GeneratedCardContent;
class LozengeButton;
class OpenAIClient;
class StudioWebsiteClient;
class StudioWebsiteRequest;
class TarquelleDoc;
class UndoManager;

class GeneratedImageButton : public QWidget {
    Q_OBJECT
public:
    GeneratedImageButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, UndoManager* undoManager,
                         QWidget* parent = nullptr, StudioWebsiteClient* website = nullptr);
    ~GeneratedImageButton() override;

    // The largest picture downloaded.
    static constexpr qint64 maximumImageBytes = 32 * 1024 * 1024;

    bool busy() const { return busy_; }
    OpenAIClient& client() const { return *client_; }
    const std::shared_ptr<GeneratedCardContent>& content() const { return content_; }

    QProgressBar* progress() const { return progress_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* promptButton() const { return prompt_; }
    QToolButton* clearButton() const { return clear_; }
    QFrame* popover() const { return popover_; }
    QCheckBox* backgroundToggle() const { return background_; }
    QPlainTextEdit* promptEditor() const { return editor_; }
    LozengeButton* generateButton() const { return generate_; }

    // The popover's button: asks for the picture with the prompt as it is now.
    void generate();
    // "Clear": the card forgets its generated content (undoably).
    void clear();

protected:
    // Closing the popover (a click outside it) ends the prompting.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place(const QString& filename, const QByteArray& bytes);
    void finish();

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<GeneratedCardContent> content_;
    UndoManager* undoManager_;
    StudioWebsiteClient* website_;
    std::shared_ptr<OpenAIClient> client_;
    std::shared_ptr<StudioWebsiteRequest> download_;
    bool busy_ = false;
    QProgressBar* progress_;
    QWidget* idle_;
    QLabel* error_;
    QPushButton* prompt_;
    QToolButton* clear_;
    QFrame* popover_;
    QCheckBox* background_;
    QPlainTextEdit* editor_;
    LozengeButton* generate_;
};

} // namespace vantle
