// The virtual microphone's help text: what the virtual microphone is for.
#pragma once

#include "app/audio-ui/HelpText.h"

namespace vantle {

class VirtualMicHelp : public HelpText {
    Q_OBJECT
public:
    explicit VirtualMicHelp(QWidget* parent = nullptr) : HelpText(virtualMicHelpText(), parent) {}
};

} // namespace vantle
