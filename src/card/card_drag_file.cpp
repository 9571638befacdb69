// A bullet's own curve from its file into the card's plan.
#include "card/card_drag_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "card/card_plan.h"
#include "console/printable.h"
#include "flight/drag_curve.h"
#include "flight/figure_text.h"

namespace quorvan {

namespace {

constexpr int mach_decimals = 3;

std::string option_of(const std::string& path) { return "--drag-file '" + printable(path) + "'"; }

// The file's base name: a two-column curve goes by it.
std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes the descriptor on every way out.
struct OpenFile {
    int fd;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

DragFileText read_drag_file(const std::string& path) {
    // Without waiting: a FIFO with no writer would hold the command up for ever.
    const OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return {std::nullopt, std::strerror(errno)};
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) return {std::nullopt, std::strerror(errno)};
    if (!S_ISREG(status.st_mode)) return {std::nullopt, "not a regular file"};
    if (static_cast<std::size_t>(status.st_size) > most_drag_file_bytes) {
        return {std::nullopt, "larger than a curve's file (" + std::to_string(most_drag_file_bytes / 1024) + " KiB)"};
    }
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {std::nullopt, std::strerror(errno)};
        if (got == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
        // A file that grows while it is read is still held to the bound.
        if (text.size() > most_drag_file_bytes) {
            return {std::nullopt,
                    "larger than a curve's file (" + std::to_string(most_drag_file_bytes / 1024) + " KiB)"};
        }
    }
    return {std::move(text), {}};
}

std::optional<Refusal> plan_drag_file(const CardRequest& request, CardPlan& plan) {
    if (!request.drag_file) return std::nullopt;
    const std::string& path = *request.drag_file;
    if (request.model || request.coefficient || request.type || request.bands) {
        return Refusal{"--drag-file is in place of --model, --coefficient, --type and --bands: give one of them"};
    }
    if (!request.weight) return Refusal{"--drag-file needs --weight (and --diameter): the curve flies its bullet"};
    if (!request.diameter) return Refusal{"--drag-file needs --diameter (and --weight): the curve flies its bullet"};
    if (!(*request.diameter > 0 && *request.diameter < 1)) {
        return Refusal{"--diameter " + free_text(*request.diameter) + ": the diameter is above 0 and below 1 in"};
    }
    const DragFileText file = read_drag_file(path);
    if (!file.text) return Refusal{option_of(path) + ": cannot be read: " + file.error};
    DragCurveReading reading = read_drag_curve(*file.text);
    if (!reading.curve) return Refusal{option_of(path) + ": " + printable(reading.error)};
    DragCurve& curve = *reading.curve;
    plan.model.kind = CardModelKind::own_curve;
    plan.model.curve = {printable(curve.name.empty() ? base_name(path) : curve.name), std::move(curve.points)};
    plan.model.forces.diameter = *request.diameter;
    return std::nullopt;
}

std::optional<Refusal> check_curve_reach(const CardRequest& request, const CardPlan& plan) {
    if (!plan.model.kind.curve()) return std::nullopt;
    const std::vector<DragPoint>& points = plan.model.curve.points;
    const double muzzle_mach = plan.load.muzzle_velocity / air_of(plan.model.air).speed_of_sound_fps;
    if (curve_covers(points, lowest_curve_mach, muzzle_mach)) return std::nullopt;
    return Refusal{option_of(request.drag_file.value_or("")) + ": the curve runs from Mach " +
                   figure_text(points.front().mach, mach_decimals) + " to " +
                   figure_text(points.back().mach, mach_decimals) + "; the card needs Mach " +
                   figure_text(lowest_curve_mach, mach_decimals) + " to the muzzle's " +
                   figure_text(muzzle_mach, mach_decimals)};
}

}  // namespace quorvan
