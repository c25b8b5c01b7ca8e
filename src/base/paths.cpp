/*
 * Resolves names against the platform's working folder, asked afresh on each call, so an installed
 * Platform changes where files are found.
 */
#include "base/paths.h"

#include "base/platform.h"

#include <QDir>
#include <QFileInfo>

QString workPath(const QString& name) { return QDir(platform().workDir()).absoluteFilePath(name); }

void CreaDir(const QString& name) { QDir().mkdir(workPath(name)); }

bool EsisteFile(const QString& file) { return !file.isEmpty() && QFileInfo::exists(workPath(file)); }
