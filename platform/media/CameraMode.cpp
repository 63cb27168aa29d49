/*
 * Ranks modes by turning each into a tuple that compares element by element, smaller winning, so a
 * later element matters only when all the earlier ones tie.
 */
#include "platform/media/CameraMode.h"

#include <cmath>
#include <tuple>

namespace vantle {

namespace {

bool isWantedSize(const CameraMode& mode)
{
    return mode.width == CameraMode::wantedWidth && mode.height == CameraMode::wantedHeight;
}

// Smaller is better.
auto sizeKey(const CameraMode& mode)
{
    // Areas grow upward for covering sizes and are negated for the rest: 2560x1440 beats
    // 3840x2160, while 1280x720 (-921600) beats 640x480 (-307200).
    const double area = double(mode.width) * double(mode.height);
    if (isWantedSize(mode)) return std::pair{0, 0.0};
    if (mode.width >= CameraMode::wantedWidth && mode.height >= CameraMode::wantedHeight) return std::pair{1, area};
    return std::pair{2, -area};
}

auto rateKey(const CameraMode& mode)
{
    if (mode.rung() == 3) return std::pair{0.0, -mode.framesPerSecond};
    // At equal distance the higher rate wins: 25 and 35 are both 5 away, and -35 sorts first.
    return std::pair{std::abs(mode.framesPerSecond - CameraMode::wantedRate), -mode.framesPerSecond};
}

auto orderKey(const CameraMode& mode)
{
    return std::tuple{mode.rung(), mode.compressed, sizeKey(mode), mode.formatRank, rateKey(mode)};
}

} // namespace

int CameraMode::rung() const
{
    if (framesPerSecond < fullMotionRate) return 3;
    return isWantedSize(*this) ? 1 : 2;
}

std::optional<std::size_t> CameraMode::choose(const std::vector<CameraMode>& offered)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const CameraMode& mode = offered[i];
        if (mode.width <= 0 || mode.height <= 0) continue;
        // Strict comparison keeps the earlier mode on a tie.
        if (!best || orderKey(mode) < orderKey(offered[*best])) best = i;
    }
    return best;
}

} // namespace vantle
