// The dashboard's slide pad. It shows whether a slide is on the program picture and puts
// the live card's slide on or takes every slide off with one click; its icon shows the
// live slide's layout. Without a live slide it offers "Text...", a temporary full-screen
// text slide typed straight into the pad and shown at every keystroke; the row's close
// button takes the text away again (keeping a picture the temporary slide carries).
// It never changes the document: everything goes through the shared slide service.
// Main thread.
#pragma once

#include "app/model/SlideLayout.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QLabel;
class QMenu;
class QToolButton;

namespace vantle {

class ControlPad;
class Slide;
class TarquelleDoc;

class DashboardSlideButton : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { slidePad, textPad, textRow };

    explicit DashboardSlideButton(QWidget* parent = nullptr);

    Arrangement arrangement() const { return arrangement_; }
    // The live card's slide when it has content, else null.
    static std::shared_ptr<Slide> liveSlide();
    static QString layoutIcon(SlideLayout layout);
    // What the text field shows for `slide`: its first fragment's text.
    static QString temporaryText(const Slide& slide);

    void toggleLiveSlide(const std::shared_ptr<Slide>& slide, const std::shared_ptr<TarquelleDoc>& document);
    void beginTemporarySlide();
    void setTemporaryText(const std::shared_ptr<Slide>& rowSlide, const QString& text);
    void closeTemporarySlide(const std::shared_ptr<Slide>& rowSlide);

    const std::shared_ptr<Slide>& temporarySlide() const { return temporarySlide_; }
    ControlPad* slidePad() const { return slidePad_; }
    ControlPad* textPad() const { return textPad_; }
    QLineEdit* textField() const { return textField_; }
    QToolButton* closeButton() const { return close_; }
    QMenu* slideMenu() const { return menu_; }

public slots:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ControlPad* slidePad_;
    ControlPad* textPad_;
    QWidget* textRow_;
    QLabel* rowIcon_;
    QLineEdit* textField_;
    QToolButton* close_;
    QMenu* menu_;
    Arrangement arrangement_ = Arrangement::textPad;
    std::shared_ptr<Slide> temporarySlide_;
    std::shared_ptr<Slide> rowSlide_;   // the slide the text row was drawn for
    bool focusField_ = false;
};

} // namespace vantle
