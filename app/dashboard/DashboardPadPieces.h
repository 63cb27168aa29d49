// The small views every dashboard pad is built from: the two-line name label of a pad's
// text column and the drop-down indicator at its trailing edge. They hold no state; each
// call makes new views for the caller to lay out. Main thread.
#pragma once

#include <QPixmap>
#include <QString>

#include <optional>
#include <utility>

class QLabel;
class QWidget;

namespace vantle {

class DashboardPadPieces {
public:
    static constexpr int menuIndicatorWidth = 44;
    // The share of its size the subtitle's font may shrink to before its text is elided.
    static constexpr qreal subtitleMinimumScaleFactor = 0.9;

    // The title in italics and, when there is one, the subtitle in the caption font,
    // which shrinks to fit the pad, down to 90 % of its size, before it is elided; the
    // second is null without a subtitle. Both plain text, to be stacked by the caller.
    static std::pair<QLabel*, QLabel*> nameLabel(const QString& title, const std::optional<QString>& subtitle,
                                                 QWidget* parent);
    // A divider and then the symbol in a frame 44 wide, to be laid out in a row.
    static std::pair<QWidget*, QLabel*> menuIndicator(const QString& systemName, QWidget* parent);
    // The named symbol `side` pixels square; without a themed icon a drawn stand-in (a
    // triangle pointing down for the drop-down arrows, else a white disc) keeps the pad
    // readable.
    static QPixmap symbol(const QString& systemName, int side);
};

} // namespace vantle
