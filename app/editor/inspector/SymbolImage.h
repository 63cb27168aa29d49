// A system symbol drawn as a small picture (16 by 16), as the trigger editors show a
// trigger's kind or a warning beside their fields.
#pragma once

#include <QLabel>

namespace vantle {

class SymbolImage : public QLabel {
    Q_OBJECT
public:
    explicit SymbolImage(const QString& symbolName, QWidget* parent = nullptr);

    const QString& symbolName() const { return symbolName_; }
    void setSymbolName(const QString& symbolName);

private:
    QString symbolName_;
};

} // namespace vantle
