// The characters of a print item, the same on the screen and on the printer.
#include "console/print_item.h"

#include "console/number_format.h"

namespace quorvan {

std::string item_text(const PrintItem& item) {
    switch (item.kind) {
    case PrintItem::Kind::number:
        return free_format(item.value);
    case PrintItem::Kind::picture:
        return picture_format(item.picture, item.value);
    case PrintItem::Kind::text:
        break;
    }
    return item.text;
}

}  // namespace quorvan
