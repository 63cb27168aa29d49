// The rich card text editor that the card rows use: a CardTextView styled as slide syntax,
// bound to one card. Every user edit announces the whole new text once and is recorded
// on the window's undo manager; text set from the model announces nothing. Up and Down
// ask the card's navigation delegate whether they leave the card; Escape hands the keyboard to the window's first-responder proxy.
// Selections handed in are snapped to grapheme boundaries, so an emoji or a combining
// sequence is never split. Main thread.
#pragma once

#include "app/editor/cards/CardTextUndo.h"
#include "app/editor/window/CardTextEditor.h"

#include <QPointer>
#include <QUrl>

namespace vantle {

class CardTextView;

class TextViewEditor : public CardTextEditor {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 28;

    explicit TextViewEditor(QWidget* parent = nullptr);

    QString text() const override;
    void setText(const QString& text) override;
    TextRange selection() const override;
    void setSelection(TextRange range) override;
    void takeFocus(DeckCardListField::Reason reason) override;
    bool hasEditorFocus() const override;
    int contentHeight() const override;
    void bindCard(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document,
                  DocumentWindowState* windowState, UndoManager* undoManager) override;

    CardTextView* textView() const { return view_; }
    // The card row's edit zone, in this editor's coordinates: the text flows around it.
    void setExclusionRect(const QRectF& rect) override;
    QSize sizeHint() const override;

    // Hands the keyboard from the card to the window's first-responder proxy: the window's
    // focus is cleared now, the proxy takes the keys on the next main-loop turn.
    void resignToFirstResponderProxy();
    // Imports a dropped file that is no image into the card, through its navigation delegate.
    void ingestDroppedFile(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewTextChanged();
    void updateHeight();
    int snapToGrapheme(int position) const;

    CardTextView* view_;
    CardTextUndo undo_;
    QPointer<DocumentWindowState> windowState_;
    std::shared_ptr<TarquelleDoc> document_;
    std::shared_ptr<Card> card_;
    QPointer<UndoManager> undoManager_;
    QString shownText_;        // the text as last announced or shown
    bool showing_ = false;     // the model's text is being put in: nothing to announce
    int lastHeight_ = 0;
};

} // namespace vantle
