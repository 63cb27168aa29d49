/*
 * Cuts kernel text into lines and blank-separated words and turns chosen words into numbers. The
 * public readers share a few helpers: forEachLine feeds a callback, words splits a line, and
 * number accepts a word only as a whole. The words are views into the caller's text, which must
 * outlive them; the results handed out are plain values and do not depend on it.
 */
#include "metrics/ProcText.h"

#include <charconv>
#include <vector>

namespace vantle {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated words of `text`.
std::vector<std::string_view> words(std::string_view text)
{
    // Runs of blanks count as one separator, so column padding does not shift the field indexes.
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (isBlank(text[i]) || text[i] == '\n')) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != '\n') ++i;
        if (i > start) result.push_back(text.substr(start, i - start));
    }
    return result;
}

std::optional<std::uint64_t> number(std::string_view word)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Rejects an empty word, a sign, trailing characters and values over 64 bits: "12kB" and "-1"
    // give nothing.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Each line of `text` in turn, without its line feed.
template <typename Fn>
void forEachLine(std::string_view text, Fn&& fn)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        fn(text.substr(0, end));
        // The last piece has been passed on already; without this stop npos + 1 would wrap to 0
        // and repeat it for ever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The value in kB of the line "key: value kB" as bytes.
std::optional<std::uint64_t> kilobytes(std::string_view line, std::string_view key)
{
    if (!line.starts_with(key)) return std::nullopt;
    const auto fields = words(line.substr(key.size()));
    // The unit may be missing, but a unit other than kB is refused.
    if (fields.empty() || (fields.size() > 1 && fields[1] != "kB")) return std::nullopt;
    const auto value = number(fields[0]);
    // Keeps the product below within 64 bits.
    if (!value || *value > UINT64_MAX / 1024) return std::nullopt;
    return *value * 1024;
}

} // namespace

std::optional<ProcText::TaskTimes> ProcText::taskTimes(std::string_view stat)
{
    const std::size_t close = stat.rfind(')');
    // Without an opening parenthesis find gives npos, which is greater than close, so this test
    // covers that case too.
    if (close == std::string_view::npos || stat.find('(') > close) return std::nullopt;
    // After the name: state (field 3), ... utime (14), stime (15), ... starttime (22).
    const auto fields = words(stat.substr(close + 1));
    if (fields.size() < 20 || fields[0].size() != 1) return std::nullopt;
    // Field n of the stat line is at index n - 3, since the list starts with field 3: utime (14)
    // is at 11, starttime (22) at 19.
    const auto user = number(fields[11]), system = number(fields[12]), start = number(fields[19]);
    if (!user || !system || !start) return std::nullopt;
    return TaskTimes{*user, *system, *start, fields[0][0]};
}

std::optional<HostCPULoadInfo> ProcText::hostCPULoad(std::string_view stat)
{
    std::optional<HostCPULoadInfo> load;
    forEachLine(stat, [&](std::string_view line) {
        if (load) return;
        const auto fields = words(line);
        // The whole word must be "cpu", which leaves out the "cpu0", "cpu1" lines of single
        // processors.
        if (fields.size() < 5 || fields[0] != "cpu") return;
        // /proc/stat orders user, nice, system, idle.
        const auto user = number(fields[1]), nice = number(fields[2]), system = number(fields[3]),
                   idle = number(fields[4]);
        if (!user || !nice || !system || !idle) return;
        HostCPULoadInfo info;
        // The casts keep the low 32 bits: 4294967301 ticks become 5.
        info.cpu_ticks[HostCPULoadInfo::User] = std::uint32_t(*user);
        info.cpu_ticks[HostCPULoadInfo::System] = std::uint32_t(*system);
        info.cpu_ticks[HostCPULoadInfo::Idle] = std::uint32_t(*idle);
        info.cpu_ticks[HostCPULoadInfo::Nice] = std::uint32_t(*nice);
        load = info;
    });
    return load;
}

std::optional<double> ProcText::uptime(std::string_view text)
{
    const auto fields = words(text);
    if (fields.empty()) return std::nullopt;
    double seconds = 0;
    const auto [end, error] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), seconds);
    // The comparison is negated so that NaN, which from_chars accepts, fails it too.
    if (error != std::errc() || end != fields[0].data() + fields[0].size() || !(seconds >= 0)) return std::nullopt;
    return seconds;
}

std::optional<std::uint64_t> ProcText::memoryFootprint(std::string_view text)
{
    std::optional<std::uint64_t> resident;
    std::uint64_t swapped = 0;
    forEachLine(text, [&](std::string_view line) {
        if (auto rss = kilobytes(line, "Rss:")) resident = rss;
        else if (auto vmrss = kilobytes(line, "VmRSS:")) resident = vmrss;
        else if (auto swap = kilobytes(line, "Swap:")) swapped = *swap;
        else if (auto vmswap = kilobytes(line, "VmSwap:")) swapped = *vmswap;
    });
    if (!resident) return std::nullopt;
    // A missing swap line counts as 0. Rss 1000 kB and Swap 24 kB give 1048576 bytes.
    return *resident + swapped;
}

std::optional<DataUsageInfo> ProcText::networkCounters(std::string_view netDev)
{
    bool table = false;
    DataUsageInfo sums;
    forEachLine(netDev, [&](std::string_view line) {
        // The table's header lines have no colon. Splitting here also works when the first count
        // follows the colon without a blank.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const auto nameWords = words(line.substr(0, colon));
        if (nameWords.size() != 1) return;
        const std::string_view name = nameWords[0];
        // Received: bytes packets errs drop fifo frame compressed multicast; then sent bytes.
        const auto fields = words(line.substr(colon + 1));
        if (fields.size() < 16) return;
        const auto received = number(fields[0]), sent = number(fields[8]);
        if (!received || !sent) return;
        // Set for loopback too, so a table without a counted interface gives zero sums, not
        // nothing.
        table = true;
        if (name.starts_with("en") || name.starts_with("eth") || name.starts_with("wl")) {
            sums.wifiReceived += *received;
            sums.wifiSent += *sent;
        } else if (name.starts_with("ww") || name.starts_with("pdp_ip")) {
            sums.wirelessWanDataReceived += *received;
            sums.wirelessWanDataSent += *sent;
        }
    });
    if (!table) return std::nullopt;
    return sums;
}

} // namespace vantle
