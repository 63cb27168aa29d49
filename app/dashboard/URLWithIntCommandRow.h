// The row of a drawing-app command that takes a number (pen tool, live-titles language,
// canvas): a URL command row whose path carries the number last chosen, with a strip of
// number buttons below. A button (or its shortcut: the digit for pen tools, Meta with the
// digit for languages) chooses its number and opens the command with it; the chosen one
// is drawn opaque, the others at half opacity. The pen buttons show the drawing app's
// pictures of its pens, where it sent them, with the number over them. Main thread.
#pragma once

#include "app/link/DraftoraControlMessage.h"

#include <QKeySequence>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace vantle {

class URLCommandRow;

class URLWithIntCommandRow : public QWidget {
    Q_OBJECT
public:
    URLWithIntCommandRow(DraftoraControlMessage command, int number, QWidget* parent = nullptr);

    // The shortcut of a plain drawing-app command; none for the numbered ones.
    static std::optional<QKeySequence> keyboardShortcut(DraftoraControlMessage command);
    // The shortcut of number button `n` of a numbered command.
    static std::optional<QKeySequence> numberShortcut(DraftoraControlMessage command, int n);

    int number() const { return number_; }
    URLCommandRow* row() const { return row_; }
    const std::vector<QPushButton*>& buttons() const { return buttons_; }
    void choose(int n);

public slots:
    void refresh();

private:
    DraftoraControlMessage command_;
    int number_;
    URLCommandRow* row_;
    std::vector<QPushButton*> buttons_;
};

} // namespace vantle
