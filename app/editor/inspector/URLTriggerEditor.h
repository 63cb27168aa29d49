// The row editor of a URL trigger: a button that opens the URL now, as the card does when
// it goes live, and the "URL" field. A text that parses as a URL is stored as the user
// types; one that does not stays in the field, marked, and the trigger keeps its URL
// until the editing ends, when a text still not a URL stores the fixed fallback URL (so a
// trigger never holds an empty or broken URL). One editing gesture is one undo step.
// Main thread.
#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

namespace vantle {

class PlainSymbolButton;
class TriggerTextField;
class UndoManager;
class URLTrigger;
template <typename T>
class UndoableEditSession;

class URLTriggerEditor : public QWidget {
    Q_OBJECT
public:
    // The companion drawing app's "no video" command, stored for a text that is no URL.
    static const QUrl fallbackURL;

    URLTriggerEditor(std::shared_ptr<URLTrigger> trigger, UndoManager* undoManager, QWidget* parent = nullptr);
    ~URLTriggerEditor() override;

    const std::shared_ptr<URLTrigger>& trigger() const { return trigger_; }
    TriggerTextField* field() const { return field_; }
    PlainSymbolButton* testButton() const { return test_; }

private:
    void edited(const QString& text);
    void finished();

    std::shared_ptr<URLTrigger> trigger_;
    std::unique_ptr<UndoableEditSession<QUrl>> session_;
    PlainSymbolButton* test_;
    TriggerTextField* field_;
};

} // namespace vantle
