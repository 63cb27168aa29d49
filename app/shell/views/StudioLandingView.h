// The landing screen of the "Welcome" window. Its content comes from the presenting
// dashboard, which installs a maker at start-up; without one it shows the program's name.
#pragma once

#include <QWidget>

#include <functional>

namespace vantle {

class StudioLandingView : public QWidget {
    Q_OBJECT
public:
    using ContentMaker = std::function<QWidget*(QWidget* parent)>;

    explicit StudioLandingView(QWidget* parent = nullptr);

    // Every landing view made afterwards shows what `maker` makes; an empty maker brings
    // the plain name back.
    static void setContentMaker(ContentMaker maker);

    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

} // namespace vantle
