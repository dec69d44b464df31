/*
 * Opens a progress window on construction, closes it on destruction and turns counts into
 * percentages in between.
 */
#include "datanorm/dialogs.h"

#include <algorithm>

namespace zodovez::datanorm {

Progress::Progress(Context& context, Dialogs& dialogs, std::string_view caption, std::size_t total)
    : ui_(context.ui), dialogs_(dialogs), total_(std::max<std::size_t>(total, 1)) {
    dialogs_.open_progress(caption);
}

Progress::~Progress() { dialogs_.close_progress(); }

void Progress::reach(std::size_t done) {
    const auto percent = static_cast<int>(100 * std::min(done, total_) / total_);
    // Passes on only a rise, so many calls within one percent cost a repaint each.
    if (percent > shown_) {
        shown_ = percent;
        dialogs_.show_progress(percent);
    }
    ui_.repaint();
}

}  // namespace zodovez::datanorm
