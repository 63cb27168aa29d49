// One row of the settings window's OSC applications: the fields "Name", "Host" and
// "Port" of one "name:host:port" entry. The row owns its values from the moment it is
// made; every change rebuilds the entry and hands it to `updateResult`, which stores it
// at the row's place. Name and host take no ':' (the entry format has no escape for it);
// the port is taken when its editing ends with a number from 0 to 65535.
#pragma once

#include "app/shell/OSCAppEntry.h"

#include <QWidget>

#include <functional>

class QLineEdit;

namespace vantle {

class OSCAppEditor : public QWidget {
    Q_OBJECT
public:
    OSCAppEditor(const QString& entry, std::function<void(QString)> updateResult, QWidget* parent = nullptr);

    const OSCAppEntry& value() const { return value_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* hostField() const { return host_; }
    QLineEdit* portField() const { return port_; }

private:
    void rebuild();
    void takePort();

    std::function<void(QString)> updateResult_;
    OSCAppEntry value_;
    QLineEdit* name_;
    QLineEdit* host_;
    QLineEdit* port_;
};

} // namespace vantle
