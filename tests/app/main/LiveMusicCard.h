// A document whose one card starts a five-second tone at half volume, made the
// presentation's live card: the running program's music actor starts playing it.
#pragma once

#include "app/model/Card.h"
#include "app/model/MusicControl.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "platform/core/FileWrapper.h"
#include "tests/app/audio/ToneFile.h"

#include <memory>

namespace vantle::test {

// The tone is written into `folder` first; the document holds its own copy.
inline std::shared_ptr<TarquelleDoc> goLiveWithMusic(const QString& folder)
{
    auto document = TarquelleDoc::fromText(QStringLiteral("Music starts here"));
    document->container()->setChild(QStringLiteral("tone.wav"), FileWrapper::regularFile(toneFile(folder, 5.0)));
    const auto card = document->script()->cards().front();
    card->musicControl = std::make_shared<MusicControl>(MusicControl::Action::start, QStringLiteral("tone.wav"),
                                                        std::nullopt, 0.5f);
    Presentation::shared().cardChanged(card, document);
    return document;
}

} // namespace vantle::test
