// The dashboard's share pad: it names what is shared (or what a click would share), is
// lit while something is shared, a full-screen picture is shown or a file is dragged
// over it, and a click stops the sharing, shares the current card's own content, shares
// the default share, or takes a full-screen picture off the program. Its drop-down
// shares a camera, a display, app or window, an image or movie file, or a pasted image;
// its context menu sets or clears the default share, saves the desktop's zoom and copies
// the deep link "vantle://toggle-share". A dropped file is shared (a ".cube" file becomes
// the main camera's lookup table instead). Showing the pad refreshes the capture lists.
// It keeps nothing but its hover and drag flags. Main thread.
#pragma once

#include "app/shell/SourceSelection.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QMenu;

namespace vantle {

class ControlPad;

class DashboardShareButton : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* deepLink = "vantle://toggle-share";

    explicit DashboardShareButton(QWidget* parent = nullptr);

    // What the pad shows, from the shared objects as they are now.
    static QString padTitle();
    static bool isStoppable();
    static double padOpacity();
    bool isActive() const;
    QString padIcon() const;

    // A click on the pad.
    static void padTapped();
    // The camera (and its sub-source) becomes the shared content.
    static void shareCamera(const SourceSelection& source, const std::optional<QString>& subsourceID);
    // The display, app or window of that name becomes the shared content; none does nothing.
    static void shareCaptureName(const std::optional<QString>& name);
    // Open a file chooser for images or movies, then share the chosen file.
    void chooseAndShareImage();
    void chooseAndShareVideo();
    // The clipboard's image, written to a private file, is shown full screen. Returns the
    // file, or none when the clipboard holds no image.
    static std::optional<QUrl> pasteImage();
    static void setDefaultShare(const QString& name);
    static void clearDefaultShare();
    static void copyDeepLink();
    // Only the first file counts; returns false when there is none.
    static bool handleDrop(const QList<QUrl>& urls);

    ControlPad* pad() const { return pad_; }
    QMenu* shareMenu() const { return shareMenu_; }
    QMenu* contextMenu() const { return context_; }
    bool droppingURL() const { return droppingURL_; }
    bool hoveringOnShareButton() const { return hovering_; }

    // Replaces the entries of the menus from the shared objects as they are now.
    void fillShareMenu();
    void fillContextMenu();

public slots:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addCameraRow(QMenu& cameras, const SourceSelection& source);
    void chooseAndShare(const QString& filterName, const QStringList& extensions);

    ControlPad* pad_;
    QMenu* shareMenu_;
    QMenu* context_;
    bool droppingURL_ = false;
    bool hovering_ = false;
};

} // namespace vantle
