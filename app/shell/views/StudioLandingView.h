// The landing screen of the "Welcome" window. The dashboard fills it in.
#pragma once

#include <QWidget>

namespace vantle {

class StudioLandingView : public QWidget {
    Q_OBJECT
public:
    explicit StudioLandingView(QWidget* parent = nullptr);
};

} // namespace vantle
