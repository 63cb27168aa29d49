// Where cards being generated will arrive in the card list: one faded "Generating..."
// row per requested card, or, when the generation failed, the failure text with Cancel
// (drops the request) and "Try again" (starts it again). Follows the request and its
// client. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantle {

class CardTextGeneration;
class DocumentWindowState;

class CardGenerationPreview : public QWidget {
    Q_OBJECT
public:
    CardGenerationPreview(std::shared_ptr<CardTextGeneration> generation, DocumentWindowState& state,
                          QWidget* parent = nullptr);

    // Shown now: the number of placeholder rows, or the failure block.
    int placeholderCount() const;
    bool showsFailure() const;
    QPushButton* cancelButton() const;
    QPushButton* tryAgainButton() const;
    QLabel* failureLabel() const;

    void refresh();
    // The height the preview needs at `width`, its failure text wrapped to fit.
    int heightAt(int width) const;

signals:
    // What the preview shows changed, and with it the room it needs.
    void contentChanged();

private:
    // Follows the failure of the request's current client (each attempt brings a new one).
    void followClient();

    std::shared_ptr<CardTextGeneration> generation_;
    DocumentWindowState& state_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    const QObject* followedClient_ = nullptr;
    QMetaObject::Connection clientConnection_;
};

} // namespace vantle
