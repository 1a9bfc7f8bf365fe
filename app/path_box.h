// The path box's text: a long path elided to the box's width, keeping its first folders,
// the file's own folder and name, and what tells it from the other team files found, so
// two files with the same ending still differ.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QLineEdit;

// `path` as `box` can show it whole in its font and width; `found`, the team files the
// search found, as the file system holds their paths.
QString fittedPath(const QLineEdit& box, const QString& path,
                   const std::vector<std::string>& found);
