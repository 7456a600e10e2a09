#pragma once

#include <QByteArray>
#include <QString>

// How many bytes of a box's image.info are read.
constexpr int imageInfoReadLimit = 32;

// Caption of the active-image mark for the start of an image.info: "DreamFlash
// Image", followed by " -> " and the name when the bytes begin with "name=" in
// any letter case. The name ends at the first line feed, zero byte or the end
// of the first 32 bytes; a carriage return before the line feed stays.
QString imageInfoCaption(const QByteArray &head);
