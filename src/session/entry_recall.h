// F3 at an entry of a load types what the same entry accepted in the load before, as it
// was typed: a refused load is typed again with a few keys, one entry corrected.
#pragma once

#include <string_view>

#include "console/console.h"

namespace quorvan {

// Row 25's keys while an entry with an earlier answer is being typed.
inline constexpr std::string_view recall_keys_text = "F3 last load's value";
inline constexpr Key recall_key = scan_key(scan::f1 + 2);  // F3

// Whether F3 brings back the answer of an entry so named: the seven entries of the
// form, the type menus, the coefficient prompt and the six details of the insert. The
// yes/no questions and the card's wind are not.
bool is_recalled_entry(EntryName name);

// The F3 key: at a recalled entry that `previous` holds a line for (a type menu: one
// that offered the same choices), it types that line at the cursor as if typed, under
// the line editor's rules (insert or overwrite, 255 characters). Elsewhere it does not
// apply, and the line editor refuses it with the bell. `previous` must outlive the offer.
EntryKey recall_entry_key(const EntryLines& previous);

}  // namespace quorvan
