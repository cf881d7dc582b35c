// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Member photos: JPEG reading and fitting into a box, through Qt's image reader and writer.
#include <QImage>
#include <QString>

namespace zv {

// The picture of a JPEG file; raises zv::Error when the file cannot be read or is not a JPEG.
QImage ReadJpeg(const QString& path);

// Scales the source picture by one factor so that it fits max width by max height and touches
// the box (smaller pictures are enlarged), and saves it as a JPEG at the destination, creating
// missing folders. The destination is replaced in one step: on any failure zv::Error is raised
// and the destination stays as it was.
void FitJpeg(const QString& source, const QString& destination, int maxWidth, int maxHeight);

} // namespace zv
