// The image.info reader on any bytes: the caption is the fixed text, and
// with a "name=" start the name that follows it within the first 32 bytes,
// up to a line feed or zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ImageInfoName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray head(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString caption = imageInfoCaption(head);

    QString expected = QStringLiteral("DreamFlash Image");
    std::string start(reinterpret_cast<const char *>(data), std::min<size_t>(size, 32));
    std::string prefix = start.substr(0, 5);
    for (char &c : prefix)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (prefix == "name=") {
        std::string name = start.substr(5);
        name = name.substr(0, name.find_first_of(std::string("\n\0", 2)));
        expected += QStringLiteral(" -> ") + QString::fromStdString(name);
    }
    if (caption != expected)
        std::abort();
    return 0;
}
