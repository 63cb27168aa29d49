// Puts card editing's edit zone into the card rows of every document window (the rows
// reach it through CardEditorViewMakers). The composition root calls install() once.
#pragma once

namespace vantle {

class CardEditZoneInstaller {
public:
    static void install();
};

} // namespace vantle
