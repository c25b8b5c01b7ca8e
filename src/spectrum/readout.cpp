#include "spectrum/readout.h"

#include "app/numbers.h"

#include <cmath>

ReadOut readOutAt(QPointF press, std::span<const double> values) {
    ReadOut r;
    const double x = press.x();
    // Right of the pointer near the left edge, over it further right.
    r.topLeft = QPointF(x < 200.0 ? x + 10.0 : x - 35.0, press.y() - 50.0);
    r.frequency = num::format(x, QStringLiteral("0.0"));
    const double bin = std::floor(x);
    if (bin >= 0.0 && bin < double(values.size()))
        r.value = num::format(values[size_t(bin)], QStringLiteral("0.000"));
    return r;
}
