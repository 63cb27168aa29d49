/*
 * Asks for one file through an installed chooser, or through a Qt file dialog when there is none.
 * Both ways take the same arguments and report through the caller's answer function, so callers
 * need not know which one ran.
 */
#include "app/editor/window/OpenPanel.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

namespace vantle {

namespace {

// Holds the chooser for the whole process; the local static is built at the first call, so it is
// ready however early setChooser runs.
OpenPanel::Chooser& installedChooser()
{
    static OpenPanel::Chooser chooser;
    return chooser;
}

void showDialog(QWidget* parent, const QStringList& extensions, bool directories, OpenPanel::Answer answer)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(directories ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList patterns;
    // The patterns become one filter: "png" and "jpg" give "*.png *.jpg". An empty list sets no
    // filter.
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    if (!patterns.isEmpty()) dialog->setNameFilter(patterns.join(u' '));
    // Answered exactly once: with the file, or with nothing when the dialog closes without one.
    auto pending = std::make_shared<OpenPanel::Answer>(std::move(answer));
    QObject::connect(dialog, &QFileDialog::urlSelected, dialog, [pending](const QUrl& url) {
        // Emptying the shared answer before calling it means that whichever signal comes second
        // finds nothing to call.
        if (auto answer = std::exchange(*pending, {})) answer(url);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [pending](int) {
        if (auto answer = std::exchange(*pending, {})) answer(std::nullopt);
    });
    // open() returns at once, so the dialog must live on the heap and delete itself on closing.
    dialog->open();
}

} // namespace

void OpenPanel::chooseFile(QWidget* parent, const QStringList& extensions, bool directories, Answer answer)
{
    if (const Chooser& chooser = installedChooser()) {
        chooser(parent, extensions, directories, std::move(answer));
        return;
    }
    showDialog(parent, extensions, directories, std::move(answer));
}

void OpenPanel::setChooser(Chooser chooser) { installedChooser() = std::move(chooser); }

} // namespace vantle
