// F on the range card: the card's PDF written to a file.
#include "card/card_pdf_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "card/card_settings.h"
#include "card/card_solve_plan.h"
#include "card/card_writers.h"
#include "paths/guarded_open.h"

namespace quorvan {

CardPlan card_view_plan(const LoadData& form_load, const CardView& view) {
    CardPlan plan;
    plan.load = card_load(form_load, view);
    plan.units = view.units;
    plan.wind = view.wind;
    plan.step = view.step;
    plan.format = CardFormat::pdf;
    plan.model = view.model;
    plan.paper = locale_paper();
    plan.click = view.click;
    // The come-ups in clicks where the card shows them or its click value was set.
    plan.click_asked = view.click != &default_click || !column_view(view).clicks.empty();
    plan.vital = view.vital;
    plan.limits = view.limits;
    // The paper's range: the target, or the last row on the screen, whichever is further.
    const std::vector<float> ranges = card_screen_ranges(form_load, view);
    const std::size_t on_screen =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(view.first, 0) + card_table_rows), ranges.size());
    plan.to = std::max(in_units(form_load.target_range, Quantity::range, view.units),
                       on_screen == 0 ? 0.0f : ranges[on_screen - 1]);
    for (const float range : ranges) {
        if (range <= plan.to) plan.ranges.push_back(range);
    }
    const float wind_mph = from_units(view.wind, Quantity::wind, view.units);
    if (view.vital) plan.point_blank = card_point_blank(plan.load, plan.model, wind_mph, *view.vital);
    if (view.limits.energy || view.limits.velocity) {
        CardFigures figures = card_figures(form_load, view);
        plan.limit_ranges = limit_ranges(figures, plan.load, view.limits);
    }
    // The chance of a hit as the screen's G set it, on a point-mass card.
    if (view.hit.target && view.model.kind.point_mass()) {
        const CardHit& hit = view.hit;
        plan.solve.hit = HitSetting{*hit.target, hit.uncertainty, hit.sampling, hit.group, hit.group_shots};
    }
    return plan;
}

std::optional<std::string> write_whole_file(const std::string& path, std::string_view bytes) {
    // A regular file only (a device or a FIFO is no place for a card, and is not waited
    // on), never another user's in a shared folder; made anew, or cut back to nothing.
    constexpr PathRules rules{PathEnd::regular_file, false};
    const GuardedOpen opened = guarded_open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, rules);
    if (opened.fd < 0) return opened.refusal.empty() ? std::string(std::strerror(opened.error)) : opened.refusal;
    const int fd = opened.fd;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string reason = n < 0 ? std::strerror(errno) : "nothing could be written";
            ::close(fd);
            return reason;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

std::optional<CardFileNote> ask_card_pdf(Console& console, const LoadData& load, const CardView& view) {
    const std::optional<std::string> line = ask_card_setting(
        console, card_pdf_prompt, "A file to write the card to; Enter alone keeps " + std::string(card_pdf_default));
    if (!line) return std::nullopt;
    const std::string path = line->empty() ? std::string(card_pdf_default) : *line;
    CardPlan plan = card_view_plan(load, view);
    const CardPlanTable table = card_table(plan);
    if (plan.solve.hit) {
        std::vector<float> ranges;
        ranges.reserve(table.rows.size());
        for (const CardRow& row : table.rows) ranges.push_back(row.range);
        work_out_hits(plan, ranges);
    }
    std::ostringstream pdf;
    std::optional<std::string> fault = write_card_pdf(pdf, plan, table.rows);
    if (!fault) fault = write_whole_file(path, pdf.view());
    if (fault) return CardFileNote{"The card's PDF was not written: ", {"", path, ": " + *fault}};
    return CardFileNote{"The card's PDF was ", {"written to ", path, ""}};
}

}  // namespace quorvan
