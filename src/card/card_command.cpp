// `quorvan card`: the options read, the plan checked, the table written in its format.
#include "card/card_command.h"

#include <sstream>

#include "card/card_options.h"
#include "card/card_plan.h"
#include "card/card_planning.h"
#include "card/card_solve_plan.h"
#include "card/card_writers.h"

namespace quorvan {

namespace {

void write_table(std::ostream& out, const CardPlan& plan, const std::vector<CardRow>& rows) {
    switch (plan.format) {
    case CardFormat::csv:
        write_card_csv(out, plan, rows);
        return;
    case CardFormat::json:
        write_card_json(out, plan, rows);
        return;
    case CardFormat::svg:
        write_card_svg(out, plan, rows);
        return;
    case CardFormat::pdf:  // written whole, or not at all, by run_card_command
        return;
    case CardFormat::text:
        break;
    }
    write_card_text(out, plan, rows);
}

}  // namespace

int run_card_command(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                     const std::optional<DragCurve>& curve) {
    if (asks_for_help(args)) {
        write_card_help(out);
        return card_status::done;
    }
    CardRequest request;
    request.drag_curve = curve;
    std::variant<CardPlan, Refusal> planned = Refusal{};
    if (auto refusal = parse_card_args(args, request)) {
        planned = *refusal;
    } else if (curve && request.drag_file) {
        planned = Refusal{"--drag-file is in place of the load's drag curve"};
    } else {
        planned = plan_card(request);
    }
    if (const Refusal* refusal = std::get_if<Refusal>(&planned)) {
        err << "quorvan card: " << refusal->message << (refusal->message.ends_with('\n') ? "" : "\n");
        return card_status::bad_input;
    }
    CardPlan& plan = std::get<CardPlan>(planned);
    if (const std::optional<std::string> unfit = solve_card(plan)) {
        err << "quorvan card: " << *unfit << "\n";
        return card_status::unfit;
    }
    const CardPlanTable table = card_table(plan);
    // A closed form zeroed past its reach has not one row that means anything.
    if (table.unreached && table.unreached->reach == Reach::zero_past_reach) {
        err << "quorvan card: " << zero_past_reach_reason << "; --model g1 or g7\n";
        return card_status::cut_short;
    }
    if (plan.solve.hit) {
        std::vector<float> ranges;
        ranges.reserve(table.rows.size());
        for (const CardRow& row : table.rows) ranges.push_back(row.range);
        work_out_hits(plan, ranges);
    }
    // The tables put their lines out a chunk at a time; the chart, made of many small
    // pieces, is made whole first: a standard output in step with C's stdio costs a call
    // of the C library for every piece put into it.
    if (plan.format == CardFormat::pdf) {
        std::ostringstream whole;
        if (const std::optional<std::string> fault = write_card_pdf(whole, plan, table.rows)) {
            err << "quorvan card: " << *fault << "\n";
            return card_status::bad_input;
        }
        out << whole.view();
    } else if (plan.format == CardFormat::svg) {
        std::ostringstream whole;
        write_table(whole, plan, table.rows);
        out << whole.view();
    } else {
        write_table(out, plan, table.rows);
    }
    out.flush();
    if (table.unreached) {
        err << "quorvan card: the table stops before " << free_text(table.unreached->range)
            << (plan.units == Units::metric ? " metres" : " yards") << ", beyond the model's reach: " << table.reason
            << (table.unreached->reach == Reach::closed_form_ends ? " (--model g1 or g7 goes further)" : "") << "\n";
        return card_status::cut_short;
    }
    return card_status::done;
}

}  // namespace quorvan
