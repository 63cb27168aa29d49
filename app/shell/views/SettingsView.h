// The settings window's content. The dashboard fills it in.
#pragma once

#include <QWidget>

namespace vantle {

class Settings;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(Settings& settings, QWidget* parent = nullptr);

private:
    Settings& settings_;
};

} // namespace vantle
