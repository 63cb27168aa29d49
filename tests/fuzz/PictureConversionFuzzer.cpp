// Picture files as an import reads them: decoded by Qt's image readers, checked against
// the frame size and, when larger, scaled and encoded as PNG. A conversion that says it
// converted must hand back PNG data of the height it promises.
#include "app/editor/inspector/PictureConversion.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto result = vantle::PictureConversion::convert(bytes);
    if (result.status == vantle::PictureConversion::Status::converted
        && (!result.png.startsWith("\x89PNG") || result.height != vantle::PictureConversion::targetHeight))
        std::abort();
    return 0;
}
