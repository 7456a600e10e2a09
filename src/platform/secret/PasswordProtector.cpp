#include "PasswordProtector.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sodium.h>
#include <stdexcept>
#include <unistd.h>

namespace {

const QString storedPrefix = QStringLiteral("enc1:");

void initSodium() {
    static std::once_flag once;
    // If the initialisation throws, the flag stays unset and the next constructor tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("The cryptography library could not be initialised");
    });
}

// Key bytes that are wiped when they go out of scope.
class Key {
public:
    Key() : m_bytes(crypto_secretbox_KEYBYTES, '\0') {}
    // Unlike a plain memset before the buffer is freed, sodium_memzero is not optimised away.
    ~Key() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    // Without copies the byte array stays unshared, so data() gives the one buffer that the
    // destructor wipes and does not detach into a second.
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    unsigned char *data() { return reinterpret_cast<unsigned char *>(m_bytes.data()); }
    const unsigned char *data() const {
        return reinterpret_cast<const unsigned char *>(m_bytes.constData());
    }

private:
    QByteArray m_bytes;
};

std::runtime_error keyError(const QString &path, const QString &why) {
    return std::runtime_error(QStringLiteral("Key file %1: %2").arg(path, why).toStdString());
}

// False when the file does not exist; throws when it exists but is unusable.
bool readKey(const QString &path, Key &key) {
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw keyError(path, file.errorString());
    // One byte more than the 32 of a key is requested, so a file that is too long shows up as 33
    // bytes and a short one as fewer than 32.
    QByteArray bytes = file.read(crypto_secretbox_KEYBYTES + 1);
    const bool complete = bytes.size() == int(crypto_secretbox_KEYBYTES);
    if (complete)
        memcpy(key.data(), bytes.constData(), crypto_secretbox_KEYBYTES);
    // Done before the size error is thrown, so the read buffer is wiped on either path.
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    if (!complete)
        throw keyError(path,
                       QStringLiteral("not a key of %1 bytes").arg(crypto_secretbox_KEYBYTES));
    return true;
}

// The key is written whole under a temporary name and then linked to its
// own, which fails when a key is there already. So of two programs making
// one at the same moment, both end up with the one that came first, and no
// one ever reads half a key. False when another key was there first.
bool createKey(const QString &path, Key &key) {
    crypto_secretbox_keygen(key.data());
    // Made readable and writable by its owner only, before the key is in it.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw keyError(path, file.errorString());
    const qint64 size = qint64(crypto_secretbox_KEYBYTES);
    if (file.write(reinterpret_cast<const char *>(key.data()), size) != size || !file.flush() ||
        fsync(file.handle()) != 0)
        throw keyError(path, file.errorString());
    if (link(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) ==
        0)
        return true;
    if (errno == EEXIST)
        return false;
    throw keyError(path, QString::fromLocal8Bit(strerror(errno)));
}

} // namespace

PasswordProtector::PasswordProtector(const QString &keyFilePath) : m_keyFilePath(keyFilePath) {
    initSodium();
}

bool PasswordProtector::isProtected(const QString &stored) {
    return stored.startsWith(storedPrefix);
}

QString PasswordProtector::protect(const QString &clearText) const {
    Key key;
    if (!readKey(m_keyFilePath, key) && !createKey(m_keyFilePath, key) &&
        !readKey(m_keyFilePath, key))
        throw keyError(m_keyFilePath, QStringLiteral("removed while it was being made"));

    const QByteArray message = clearText.toUtf8();
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          size_t(message.size()), nonce, key.data());
    return storedPrefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> PasswordProtector::unprotect(const QString &stored) const {
    if (!isProtected(stored))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(storedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &sealed = decoded.decoded;
    // 40 bytes is the size of an encrypted empty text. Anything shorter would make the message
    // size computed below wrap around.
    if (!decoded || sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;

    Key key;
    try {
        if (!readKey(m_keyFilePath, key))
            return std::nullopt;
    } catch (const std::runtime_error &) {
        // An unusable key file is treated like a missing one, so the caller gets the same empty
        // result for both.
        return std::nullopt;
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const auto *cipher = nonce + crypto_secretbox_NONCEBYTES;
    const size_t cipherSize = size_t(sealed.size()) - crypto_secretbox_NONCEBYTES;
    QByteArray message(int(cipherSize - crypto_secretbox_MACBYTES), '\0');
    // The tag is checked before the text is used: a different key or a changed byte gives a
    // nonzero result.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()), cipher,
                                   cipherSize, nonce, key.data()) != 0)
        return std::nullopt;
    QString clearText = QString::fromUtf8(message);
    // The QString holds its own converted copy, so the decrypted bytes can be wiped here.
    sodium_memzero(message.data(), size_t(message.size()));
    return clearText;
}
