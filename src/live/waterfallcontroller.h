#pragma once
// The main window's side of the live waterfall: the history, fed at the
// end of every block cycle whether the waterfall window is open or not, so
// that it outlives the window.
#include "waterfall/waterfallring.h"

class mainfrm;

class CascataController {
public:
    explicit CascataController(mainfrm& main) : main_(main) {}

    // End of a block cycle: the block's filtered power spectrum (bins
    // 0..256) and the 0-100 Hz meter's band levels, at the clock's time,
    // go into the history; an open waterfall window draws them.
    void blockAnalysed();
    // No block for a while: past 2 s the history shows a gap up to now.
    void idle();

    const WaterfallHistory& history() const { return history_; }
    // Width of a bin in Hz as the meters and filters count it: 2/k, k = 2 with "512".
    double hzPerBin() const;

private:
    mainfrm& main_;
    WaterfallHistory history_;
};
