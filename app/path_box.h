// The path box's text: a long path elided to the box's width, keeping its first folders
// and the file's own folder and name, so two files with the same ending still differ.
#pragma once

#include <QString>

class QLineEdit;

// `path` as `box` can show it whole in its font and width.
QString fittedPath(const QLineEdit& box, const QString& path);
