/*
 * Extracts the image name from the first bytes of an image.info, falling back to the bare caption.
 */
#include "ImageInfoName.h"

QString imageInfoCaption(const QByteArray &head) {
    const QString caption = QStringLiteral("DreamFlash Image");
    // Cut before parsing, so a longer buffer yields at most 27 bytes of name after the five of the
    // key.
    const QByteArray bytes = head.left(imageInfoReadLimit);
    static const QByteArray key("name=");
    if (bytes.left(key.size()).toLower() != key)
        return caption;
    QByteArray name = bytes.mid(key.size());
    const qsizetype end = name.indexOf('\n');
    if (end >= 0)
        name.truncate(end);
    const qsizetype zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    return caption + QStringLiteral(" -> ") + QString::fromUtf8(name);
}
