// A borderless button showing one system symbol, the way the trigger editors draw their
// test, add and delete buttons.
#pragma once

#include <QToolButton>

namespace vantle {

class PlainSymbolButton : public QToolButton {
    Q_OBJECT
public:
    // `help` is the tooltip and the accessible name.
    PlainSymbolButton(const QString& symbolName, const QString& help, QWidget* parent = nullptr);

    const QString& symbolName() const { return symbolName_; }

private:
    QString symbolName_;
};

} // namespace vantle
