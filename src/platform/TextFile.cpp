#include "TextFile.h"

#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace kx::textfile {

namespace {

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

} // namespace

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (auto text = strictUtf8(bytes)) return *text;
    return windows1252::decode(bytes);
}

QString decode(const QByteArray& bytes, const QString& declaredEncoding) {
    const QString name = declaredEncoding.trimmed().toUpper();
    if (name == QLatin1String("UTF-8") || name == QLatin1String("UTF8")) {
        QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        return QString::fromUtf8(body);
    }
    if (name == QLatin1String("WINDOWS-1252") || name == QLatin1String("CP1252") ||
        name == QLatin1String("ISO-8859-1") || name == QLatin1String("LATIN1") ||
        name == QLatin1String("US-ASCII"))
        return windows1252::decode(bytes);
    return decode(bytes);
}

QString xmlDeclaredEncoding(const QByteArray& bytes) {
    const QByteArray head = bytes.left(512);
    if (!head.contains("<?xml")) return {};
    static const QRegularExpression re(
        QStringLiteral(R"(<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._\-]+)["'])"));
    const auto m = re.match(QString::fromLatin1(head));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString decodeXml(const QByteArray& bytes) {
    const QString declared = xmlDeclaredEncoding(bytes);
    return declared.isEmpty() ? decode(bytes) : decode(bytes, declared);
}

TextEncoding encodingFor(const QString& text) {
    return windows1252::canEncode(text) ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

QByteArray encode(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252) {
        if (auto bytes = windows1252::encode(text)) return *bytes;
    }
    return text.toUtf8();
}

QString encodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? QStringLiteral("WINDOWS-1252") : QStringLiteral("UTF-8");
}

std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString load(const QString& path) {
    auto bytes = readBytes(path);
    return bytes ? decode(*bytes) : QString();
}

bool save(const QString& path, const QString& text, QString* error) {
    return writeBytes(path, encode(text, encodingFor(text)), error);
}

} // namespace kx::textfile
