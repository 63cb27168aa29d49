// A button of a window's toolbar: its image above its title, flat, calling its action
// when clicked. The companion-link buttons use it; their hosts place it.
#pragma once

#include <QIcon>
#include <QToolButton>

#include <functional>

namespace vantle {

class ToolbarButton : public QToolButton {
    Q_OBJECT
public:
    ToolbarButton(const QString& title, const QIcon& image, bool highlighted, int imageSize, std::function<void()> action,
                  QWidget* parent = nullptr);

    bool highlighted() const { return highlighted_; }

private:
    bool highlighted_;
};

} // namespace vantle
