/*
 * Describes each remote command once, in a switch that pairs it with its wire string, title,
 * symbol name and number flag. The small query functions each pick one field from that row, and
 * path builds the URL form from two of them. Decoding works from the header's array of commands,
 * so a new command needs both a row here and an entry there.
 */
#include "app/link/DraftoraControlMessage.h"

#include "platform/core/RawValue.h"

namespace vantle {

namespace {

// The pointers refer to string literals, which live as long as the program, so a row can be
// returned by value.
struct Description {
    const char* raw;
    const char* title;
    const char* symbol;
    bool number;
};

Description describe(DraftoraControlMessage command)
{
    using D = DraftoraControlMessage;
    // The older enumerator names share their values with the ones used here and land in the same
    // rows; a case of their own would be a duplicate and not compile.
    switch (command) {
    case D::clearDrawing: return {"spacebar", "Clear Drawing", "trash", false};
    case D::selectToolByNumber: return {"select-tool", "Select Pen", "paintbrush.pointed", true};
    case D::selectEraseTool: return {"erase-tool", "Select Erase Tool", "eraser", false};
    case D::selectLassoTool: return {"lasso-tool", "Select Lasso Tool", "lasso", false};
    case D::selectLaserPointer:
        return {"laser-pointer", "Select Laser Pointer", "point.fill.topleft.down.curvedto.point.fill.bottomright.up",
                false};
    case D::toggleLiveTitles: return {"toggle-live-titles", "Toggle Live Titles", "t.square", false};
    case D::selectLanguageByNumber: return {"select-language", "Select Live Titles Language", "character.bubble", true};
    case D::undoDrawing: return {"undo-drawing", "Undo Drawing", "arrow.uturn.backward.circle", false};
    case D::redoDrawing: return {"redo-drawing", "Redo Drawing", "arrow.uturn.forward.circle", false};
    case D::backwardOneFrame: return {"backward-one-frame", "Previous Frame", "backward.frame", false};
    case D::togglePlayback: return {"toggle-playback", "Play/Pause", "play", false};
    case D::forwardOneFrame: return {"forward-one-frame", "Next Frame", "forward.frame", false};
    case D::selectCanvas: return {"select-canvas", "Select Canvas", "square.fill", true};
    }
    // Reached only by a value that matches no enumerator, such as one cast from a stray integer;
    // it yields empty texts and no number.
    return {"", "", "", false};
}

} // namespace

QString rawValue(DraftoraControlMessage command)
{
    return QString::fromLatin1(describe(command).raw);
}

std::optional<DraftoraControlMessage> draftoraControlMessageFromRawValue(const QString& raw)
{
    return caseFromRawValue(allDraftoraControlMessages, raw);
}

QString title(DraftoraControlMessage command)
{
    return QString::fromLatin1(describe(command).title);
}

QString systemImageName(DraftoraControlMessage command)
{
    return QString::fromLatin1(describe(command).symbol);
}

bool takesNumber(DraftoraControlMessage command)
{
    return describe(command).number;
}

QString path(DraftoraControlMessage command, std::optional<qint64> number)
{
    QString text = QStringLiteral("ipad-control/") + rawValue(command);
    // A number given to a command that takes none is dropped silently: selectCanvas with 3 gives
    // "ipad-control/select-canvas/3", undoDrawing with 3 just "ipad-control/undo-drawing". The
    // number's range is not checked here.
    if (number && takesNumber(command)) text += QLatin1Char('/') + QString::number(*number);
    return text;
}

} // namespace vantle
