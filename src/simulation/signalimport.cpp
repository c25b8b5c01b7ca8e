#include "simulation/signalimport.h"

#include "base/numbers.h"
#include "signal/samplebuffer.h"

#include <QFile>

ImportResult importSamples(QIODevice& in, FunctionGenerator& buffer) {
    ImportResult r;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        if (line.isEmpty()) return r;  // a read error: every real line has a line end or is the last
        // The line that reaches the end of the file is dropped, whatever it holds.
        if (in.atEnd()) break;
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (line.startsWith('#')) continue;
        if (r.values >= FunctionGenerator::kMaxBlock) return r;  // no room for another value
        const auto v = num::toDouble(QString::fromUtf8(line));
        if (!v) return r;
        ++r.values;
        buffer.LoadVad(*v, r.values);
    }
    r.ok = true;
    return r;
}

ImportResult importSamples(const QString& path, FunctionGenerator& buffer) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return importSamples(f, buffer);
}
