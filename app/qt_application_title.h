#pragma once

#include <QString>

// The title the program goes by, taken from its executable: the file name without its
// folder, cut before the first ".", every character after the first in lower case.
QString applicationTitleFromPath(const QString& executablePath);
