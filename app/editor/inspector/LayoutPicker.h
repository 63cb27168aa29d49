// The compact button that shows a card's slide layout or template ("Slide Layout" over
// the current name, with the layout's symbol) and opens the template grid in a popover
// below it. The offered templates are rebuilt from the document's design each time the
// button comes on screen, which also asks the screen capture to list its content again.
// Main thread.
#pragma once

#include "app/editor/inspector/LayoutPickerContent.h"
#include "app/editor/inspector/SlideTemplate.h"

#include <QAbstractButton>
#include <QPointer>

#include <memory>

class QLabel;

namespace vantle {

class Card;
class Slide;
class TarquelleDoc;

class LayoutPicker : public QAbstractButton {
    Q_OBJECT
public:
    LayoutPicker(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                 QWidget* parent = nullptr);
    ~LayoutPicker() override;

    static QString layoutSymbolName(SlideLayout layout);
    static QString layoutDisplayName(SlideLayout layout);

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    const QList<SlideTemplate>& options() const { return options_; }
    // The bold name under "Slide Layout": the card's template, else the layout's name.
    QString currentName() const;
    QString currentSymbolName() const;
    // The popover's content while it is open.
    LayoutPickerContent* content() const { return content_; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshLabel();

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    QList<SlideTemplate> options_;
    bool open_ = false;
    QPointer<QWidget> popover_;
    QPointer<LayoutPickerContent> content_;
    QLabel* caption_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* symbol_ = nullptr;
};

} // namespace vantle
