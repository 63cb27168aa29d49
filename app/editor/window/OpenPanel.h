// The file chooser of the editor's file items: one file, begun without blocking the
// window, answering later with the chosen file or nothing. Tests (and any host that must
// not show a dialog) install a chooser that answers in its place. Main thread.
#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace vantle {

class OpenPanel {
public:
    using Answer = std::function<void(std::optional<QUrl> chosen)>;
    // Shows the chooser for files whose name ends in one of `extensions` (no dot);
    // directories are choosable only with `directories`.
    using Chooser =
        std::function<void(QWidget* parent, const QStringList& extensions, bool directories, Answer answer)>;

    static void chooseFile(QWidget* parent, const QStringList& extensions, bool directories, Answer answer);
    // An empty chooser puts the file dialog back.
    static void setChooser(Chooser chooser);
};

} // namespace vantle
