#pragma once
// Import of a list of sample values ("inp.txt"): one value per line in the
// user's locale, "#" starts a comment line, the n-th value becomes sample n.
// The last line of the file is never used, so a file whose values should
// all load ends with one more line (a comment or an empty line).
#include <QString>

class FunctionGenerator;
class QIODevice;

struct ImportResult {
    bool ok = false;  // false: missing file, empty or bad value line, too many values
    int values = 0;   // values stored (they stay even when ok is false)
};

// Reads an open device line by line and stores each value through LoadVad.
ImportResult importSamples(QIODevice& in, FunctionGenerator& buffer);
// Opens and reads the file; a file that cannot be opened is a failure.
ImportResult importSamples(const QString& path, FunctionGenerator& buffer);
