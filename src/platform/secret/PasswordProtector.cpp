/*
 * Encrypts texts with libsodium's secretbox under a key kept in a file, and decrypts them again.
 * The stored form is a prefix followed by the Base64 of nonce, authentication tag and ciphertext.
 * protect creates the key file if there is none and throws when the key cannot be used; unprotect
 * does not create one and returns no value for anything it cannot open. Stored values depend on
 * that file: with another key they no longer open.
 */
#include "PasswordProtector.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cstring>
#include <mutex>
#include <sodium.h>
#include <stdexcept>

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

void createKey(const QString &path, Key &key) {
    crypto_secretbox_keygen(key.data());
    // The key stays in a temporary file until commit(), so a failure leaves no partial key under
    // the final path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw keyError(path, file.errorString());
    // Before the key is in it, so it is never readable by anyone else.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw keyError(path, file.errorString());
    // QSaveFile remembers a failed write and lets commit() fail, so the check below covers this
    // call too.
    file.write(reinterpret_cast<const char *>(key.data()), crypto_secretbox_KEYBYTES);
    if (!file.commit())
        throw keyError(path, file.errorString());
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
    // Only a missing file leads to a new key. An unusable one throws out of readKey and is not
    // replaced, since a new key would make the values stored so far unreadable.
    if (!readKey(m_keyFilePath, key))
        createKey(m_keyFilePath, key);

    const QByteArray message = clearText.toUtf8();
    // The buffer holds 24 bytes of nonce, 16 of tag and the ciphertext, which is as long as the
    // message: 5 bytes of text make 45, or 60 Base64 characters.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A nonce must not repeat under the same key, so each call draws a random one; equal texts
    // therefore give different results. It is stored in front because decryption needs it.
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
