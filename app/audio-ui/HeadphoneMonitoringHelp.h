// The headphone monitoring's help text: why headphones, and what is monitored.
#pragma once

#include "app/audio-ui/HelpText.h"

namespace vantle {

class HeadphoneMonitoringHelp : public HelpText {
    Q_OBJECT
public:
    explicit HeadphoneMonitoringHelp(QWidget* parent = nullptr) : HelpText(headphoneMonitoringHelpText(), parent) {}
};

} // namespace vantle
