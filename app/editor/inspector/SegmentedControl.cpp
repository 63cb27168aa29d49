/*
 * Builds the button row and keeps shown_ as the one record of which segment is checked. Only
 * setSelected() changes that record; a click merely passes an index to the owner.
 */
#include "app/editor/inspector/SegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace vantle {

SegmentedControl::SegmentedControl(const QString& title, const std::vector<Segment>& segments, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_->setVisible(!title.isEmpty());
    layout->addWidget(title_);
    layout->addSpacing(title.isEmpty() ? 0 : 6);
    for (const Segment& segment : segments) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolTip(segment.text);
        button->setAccessibleName(segment.text);
        if (segment.icon.isNull()) {
            button->setText(segment.text);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        } else {
            button->setIcon(segment.icon);
            button->setIconSize(QSize(20, 14));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const int index = int(buttons_.size());
        // The segment shows what the owner writes back, not the click: a write that does
        // nothing (a value of none, cards without a slide) leaves the old look.
        connect(button, &QToolButton::clicked, this, [this, index] {
            // Qt has already toggled the button when clicked() arrives, so the checks are restored
            // before the owner is told. In the reverse order this call would repeat work after the
            // owner's own setSelected().
            setSelected(shown_);
            emit activated(index);
        });
        buttons_.push_back(button);
        layout->addWidget(button, 1);
    }
}

QString SegmentedControl::title() const { return title_->text(); }

int SegmentedControl::selected() const { return shown_; }

void SegmentedControl::setSelected(int index)
{
    // An index outside the row means no segment: with three segments, 3 and -5 both become -1,
    // which unchecks every button.
    shown_ = index >= 0 && index < count() ? index : -1;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Keeps toggled() silent, so a listener cannot take this change for one made by the user.
        const QSignalBlocker blocker(buttons_[i]);
        buttons_[i]->setChecked(int(i) == shown_);
    }
}

} // namespace vantle
