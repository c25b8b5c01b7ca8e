#include "widgets/elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace {
// Only the start of a text can show; a longer one is cut before it is
// measured (a message line that grows by a word per block reaches
// megabytes in a day), and so is its tooltip.
constexpr qsizetype kMeasured = 1000;
}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().averageCharWidth() * 20 + m.left() + m.right(),
            fontMetrics().height() + m.top() + m.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

QString ElidedLabel::shownText(int width) const {
    const QString full = text();
    const QString head = full.size() > kMeasured ? full.left(kMeasured) + QChar(0x2026) : full;
    return fontMetrics().elidedText(head, Qt::ElideRight, width);
}

void ElidedLabel::setDetails(const QString& details) {
    details_ = details;
    updateToolTip(shownText(contentsRect().width()));
}

void ElidedLabel::updateToolTip(const QString& shown) {
    const QString full = text();
    QStringList parts;
    if (shown != full) parts << full.left(kMeasured);
    if (!details_.isEmpty()) parts << details_;
    const QString tip = parts.join(u'\n');
    if (toolTip() != tip) setToolTip(tip);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    const QRect r = contentsRect();
    const QString shown = shownText(r.width());
    updateToolTip(shown);
    QPainter p(this);
    style()->drawItemText(&p, r, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown,
                          foregroundRole());
}
