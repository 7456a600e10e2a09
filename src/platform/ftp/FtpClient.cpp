#include "FtpClient.h"

// Working state: operations are being filled in.

TFtpClient::TFtpClient(QObject *parent) : QObject(parent) {}
TFtpClient::~TFtpClient() = default;
bool TFtpClient::connected() const {
    return m_sessionOpen;
}
void TFtpClient::Abort() {
    m_aborted = true;
}
bool TFtpClient::Connect() {
    return false;
}
bool TFtpClient::Quit() {
    return false;
}
bool TFtpClient::Cwd() {
    return false;
}
bool TFtpClient::Pwd() {
    return false;
}
bool TFtpClient::CDup() {
    return false;
}
bool TFtpClient::Dir() {
    return false;
}
bool TFtpClient::Get() {
    return false;
}
bool TFtpClient::Put() {
    return false;
}
bool TFtpClient::Append() {
    return false;
}
bool TFtpClient::Size() {
    return false;
}
bool TFtpClient::Mkd() {
    return false;
}
bool TFtpClient::Dele() {
    return false;
}
bool TFtpClient::Ren() {
    return false;
}
bool TFtpClient::Quote() {
    return false;
}
