// The plain-text card editor: a QTextEdit without scroll bars that grows with its text,
// so the card list scrolls rather than the editor. Its navigation delegate decides when
// Up or Down leaves the card.
#pragma once

#include "app/editor/window/CardTextEditor.h"

class QTextEdit;

namespace vantle {

class PlainCardTextEditor : public CardTextEditor {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 28;

    explicit PlainCardTextEditor(QWidget* parent = nullptr);

    QString text() const override;
    void setText(const QString& text) override;
    TextRange selection() const override;
    void setSelection(TextRange range) override;
    void takeFocus(DeckCardListField::Reason reason) override;
    bool hasEditorFocus() const override;
    int contentHeight() const override;

    QTextEdit* textEdit() const { return edit_; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHeight();

    QTextEdit* edit_;
    bool showing_ = false;   // setText is filling the editor: no edit to announce
    int lastHeight_ = 0;
};

} // namespace vantle
