// The program picture in a window of its own, for sharing in a video call. Program
// output draws into it; until then it shows a black picture of the program's size.
#pragma once

#include <QSize>
#include <QWidget>

namespace vantle {

class ProgramWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize preferredSize{1920, 1080};

    explicit ProgramWindow(QWidget* parent = nullptr);

    QSize sizeHint() const override { return preferredSize; }
};

} // namespace vantle
