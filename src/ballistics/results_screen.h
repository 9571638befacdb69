// The results screen: the side view of the bullet's path against the line of sight,
// drawn in rows 8 to 22 under the load form, with the figures of the load in hand.
#pragma once

#include "ballistics/trajectory.h"
#include "console/console.h"
#include "load/load_data.h"

namespace quorvan {

// Draws the heading, the labels, the box with its three lines and markers, the figures
// and the velocity line (or the subsonic warning) without clearing the screen. The far
// layout serves a target at or beyond the zero range, the near layout a nearer one.
// Leaves the colours at 0 on 7.
void show_results(Console& console, const LoadData& load, const TrajectoryResult& result);

}  // namespace quorvan
