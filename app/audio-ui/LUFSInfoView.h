// The numbers behind a loudness meter: momentary and short-term loudness in LUFS with
// the maximum of each, read 60 times a second while shown. Main thread.
#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace vantle {

class LUFSMeterable;
class MeterRefresh;

class LUFSInfoView : public QWidget {
    Q_OBJECT
public:
    explicit LUFSInfoView(std::shared_ptr<const LUFSMeterable> meter, QWidget* parent = nullptr);

    // "-∞" for readings at or below -300, else one decimal ("%1.1f"); not-a-number is
    // formatted as it is.
    static QString numberText(float reading);
    // The four numbers as shown now: momentary, its maximum, short-term, its maximum.
    QStringList currentTexts() const;
    MeterRefresh& refresh() const { return *refresh_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Fonts, their line heights and the fixed texts, laid out once per font.
    struct Layout {
        QFont caption;
        QFont number;
        double captionHeight = 0;
        double numberHeight = 0;
        double unitWidth = 0;
        double maxWidth = 0;
        QStaticText labels[2];
        QStaticText unit;
        QStaticText max;
    };
    const Layout& layout() const;

    std::shared_ptr<const LUFSMeterable> meter_;
    mutable std::unique_ptr<Layout> layout_;
    MeterRefresh* refresh_;
};

} // namespace vantle
