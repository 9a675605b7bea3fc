#pragma once

namespace quillo::master
{
struct GridContext;
class GridPlayback;
class PendingLaunches;

// A cell dragged onto another cell: moved (swapped with a filled target) or, with
// copy, copied over the target. Rows that sound follow at once, without
// quantisation: the whole scene when a column or the whole grid was launched,
// else each changed row that sounds; a changed row that was silent stays silent.
// Records no undo step.
// Message thread only; the processor lock is held for the model and the launch
// records and released before publishing.
void moveStackCell (GridContext& context, PendingLaunches& pending, GridPlayback& playback, int sourceRow,
                    int sourceColumn, int targetRow, int targetColumn, bool copy);
} // namespace quillo::master
