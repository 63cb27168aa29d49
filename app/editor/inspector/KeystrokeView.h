// A keystroke trigger in one line: its application's icon and name, then the keystroke;
// or, while no running application has the stored bundle identifier, a warning sign and
// the identifier (and no keystroke). The application is looked up whenever the trigger
// changes and again each time the pointer enters the view, so an application started
// since shows once the user points at it. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace vantle {

class AppIcon;
class HeadElidedLabel;
class KeystrokeTrigger;
class SymbolImage;

class KeystrokeView : public QWidget {
    Q_OBJECT
public:
    explicit KeystrokeView(std::shared_ptr<KeystrokeTrigger> trigger, QWidget* parent = nullptr);

    void refresh();

    const std::shared_ptr<KeystrokeTrigger>& trigger() const { return trigger_; }
    // Whether the trigger's application was found running at the last lookup.
    bool showsApplication() const { return running_; }
    QString shownName() const;
    QString shownKeystroke() const;

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    std::shared_ptr<KeystrokeTrigger> trigger_;
    AppIcon* icon_ = nullptr;
    SymbolImage* warning_;
    HeadElidedLabel* name_;
    QLabel* keystroke_;
    bool running_ = false;
};

} // namespace vantle
