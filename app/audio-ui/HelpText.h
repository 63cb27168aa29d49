// A help text of the audio panels: markdown shown 400 pixels wide, wrapped to as many
// lines as it needs, with the default padding. The outputs offer VirtualMicHelp and
// HeadphoneMonitoringHelp. Main thread.
#pragma once

#include <QLabel>

namespace vantle {

class HelpText : public QLabel {
    Q_OBJECT
public:
    static constexpr int textWidth = 400;

    explicit HelpText(QString markdown, QWidget* parent = nullptr);

    const QString& markdown() const { return markdown_; }

    // The virtual microphone's help text and the headphone monitoring's.
    static QString virtualMicHelpText();
    static QString headphoneMonitoringHelpText();

private:
    QString markdown_;
};

} // namespace vantle
