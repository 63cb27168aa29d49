// The card list of a document window with card editing's edit zone installed, so every
// row carries its card's lozenges beside the text, as in the running program.
#pragma once

#include "app/editor/cards/CardEditZoneInstaller.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "tests/app/editor/window/CardListFixture.h"

namespace vantle::test {

class EditZoneCardListFixture : public CardListFixture {
protected:
    void SetUp() override
    {
        CardListFixture::SetUp();
        CardEditZoneInstaller::install();
    }
    void TearDown() override
    {
        CardListFixture::TearDown();
        CardEditorViewMakers::installed().editZone = nullptr;
    }
};

} // namespace vantle::test
