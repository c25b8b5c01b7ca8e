#pragma once
// Names relative to the working folder (the platform's), as the day files,
// settings and exports use them.
#include <QString>

// Absolute path of a name relative to the working folder.
QString workPath(const QString& name);
// A folder relative to the working folder; every error is ignored.
void CreaDir(const QString& name);
// True when the path (relative to the working folder) names an existing entry.
bool EsisteFile(const QString& file);
