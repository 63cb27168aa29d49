// A row of mutually exclusive segments, each a checkable tool button with a text or an
// icon, that can also show no segment at all (the cards being edited disagree, or the
// bound value is none of the segments). A click reports the segment; the owner writes
// the value and shows it again through setSelected(). Main thread.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QLabel;
class QToolButton;

namespace vantle {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString text;      // shown when there is no icon, and the tool tip
        QIcon icon;
    };

    // `title` names the control beside it (hidden when empty).
    SegmentedControl(const QString& title, const std::vector<Segment>& segments, QWidget* parent = nullptr);

    QString title() const;
    int count() const { return int(buttons_.size()); }
    QToolButton* segment(int index) const { return buttons_.at(size_t(index)); }
    // The shown segment; -1 for none.
    int selected() const;
    void setSelected(int index);

signals:
    // The user clicked that segment (also the one already shown).
    void activated(int index);

private:
    QLabel* title_;
    std::vector<QToolButton*> buttons_;
    int shown_ = -1;
};

} // namespace vantle
