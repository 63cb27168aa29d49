// A lozenge whose click opens (and a second click closes) a popover that the subclass
// fills each time it opens; `editing` is true while it is open. A lozenge that takes
// dropped pictures accepts a drag only when it carries at least one picture file, so a
// drag of anything else is refused where the user sees it.
#pragma once

#include "app/editor/cards/LozengeButton.h"

#include <QList>
#include <QUrl>

namespace vantle {

class LozengePopover;

class PopoverLozengeButton : public LozengeButton {
    Q_OBJECT
public:
    PopoverLozengeButton(const QString& text, const QString& symbolName, QWidget* parent = nullptr);

    bool isEditing() const { return popover_ != nullptr; }
    void setEditing(bool editing);
    LozengePopover* popover() const { return popover_; }

    // Refreshes the open popover's content (after the model changed under it).
    void refreshPopover();

protected:
    virtual void fillPopover(LozengePopover& popover) = 0;
    // The picture files of a drop, in order; only called for lozenges that take drops.
    virtual void dropImages(const QList<QUrl>& images);
    void setAcceptsImageDrops(bool accepts);

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    LozengePopover* popover_ = nullptr;
};

} // namespace vantle
