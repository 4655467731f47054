#include "window/TextBytes.h"

#include <QByteArray>
#include <QFile>

#include "platform/TextCodec.h"
#include "platform/Wipe.h"

std::string ToBytes(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    std::string bytes = text_to_bytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    secure_wipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

QString FromBytes(std::string_view bytes)
{
    const auto zero = bytes.find('\0');
    if (zero != std::string_view::npos)
        bytes = bytes.substr(0, zero);
    std::string utf8 = bytes_to_text(bytes);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    secure_wipe(utf8.data(), utf8.size());
    return text;
}

std::string FileNameBytes(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}
