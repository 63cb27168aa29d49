// An answer of the web service, read as every kind of answer the program asks for: it
// gives the record or none, never a crash. A readable pack is also opened as the content
// pack's cards would be.
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/CloudState.h"
#include "app/services/StudioWebsiteClient.h"

#include <cstddef>
#include <cstdint>

namespace {

template <typename T>
std::optional<T> read(const vantle::Json& json)
{
    return vantle::StudioWebsiteAnswer<T>::decode(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantle;
    StudioWebsiteClient::Answer answer;
    answer.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    const ServiceResult<Json> parsed = StudioWebsiteClient::parse(answer);
    if (!parsed.ok()) return 0;
    (void)read<QString>(*parsed.value);
    (void)read<CardGenerationResult>(*parsed.value);
    (void)read<ImageGenerationResult>(*parsed.value);
    (void)read<std::vector<VantlePack>>(*parsed.value);
    if (const auto pack = read<VantlePack>(*parsed.value)) {
        static CloudState* cloud = new CloudState;
        const auto document = TarquelleDoc::fromText(pack->markdown.left(4096), nullptr, pack->sourcePath());
        cloud->placePackMedia(*document->script(), pack->files);
    }
    return 0;
}
