#pragma once
// Italian wording of a system error number, for messages that name a file
// or a device and say why it could not be used.
#include <QString>

QString systemErrorReason(int err);
