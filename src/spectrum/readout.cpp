#include "spectrum/readout.h"

#include "base/numbers.h"

#include <cmath>

ReadOut readOutAt(QPointF press, std::span<const double> values) {
    ReadOut r;
    const double x = press.x();
    // Right of the pointer near the left edge, over it further right.
    r.topLeft = QPointF(x < 200.0 ? x + 10.0 : x - 35.0, press.y() - 50.0);
    r.frequency = num::format(x, QStringLiteral("0.0"));
    const double bin = std::floor(x);
    if (bin >= 0.0 && bin < double(values.size())) {
        r.number = values[size_t(bin)];
        r.value = num::format(r.number, QStringLiteral("0.000"));
    }
    return r;
}

QString widestFullValue() { return num::format(-9999999999.999, QStringLiteral("0.000")); }

QString fitReadOutValue(double value, const QString& fixed, int room,
                        const std::function<int(const QString&)>& width) {
    // Ten integer digits show in full (the boxes are made wide enough), more never do.
    if (std::abs(value) < kFullDigitsLimit && width(fixed) <= room) return fixed;
    for (int decimals = 6; decimals > 0; --decimals) {
        const QString s = num::scientific(value, decimals);
        if (width(s) <= room) return s;
    }
    return num::scientific(value, 0);
}
