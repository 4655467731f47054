/*
 * Converts control text to bytes and back, with a short way for pure ASCII and the engine's codec,
 * fed with UTF-8, for the rest. Temporary copies are wiped before a function returns; the returned
 * value is the caller's to wipe. File names never pass through the codec.
 */
#include "window/TextBytes.h"

#include <QByteArray>
#include <QFile>

#include "engine/TextCodec.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

bool IsAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Where char is signed, the byte 0xE9 is -23 and would pass for ASCII without the cast.
bool IsAscii(std::string_view bytes)
{
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    return true;
}

}  // namespace

std::string ToBytes(const QString& text)
{
    // Plain ASCII is the same in either form: a megabyte of encrypted text
    // need not go through the codec character by character.
    if (IsAscii(text)) {
        QByteArray ascii = text.toLatin1();
        std::string bytes(ascii.constData(), static_cast<std::size_t>(ascii.size()));
        secure_wipe(ascii.data(), static_cast<std::size_t>(ascii.size()));
        return bytes;
    }
    QByteArray utf8 = text.toUtf8();
    std::string bytes = text_to_bytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    secure_wipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

QString FromBytes(std::string_view bytes)
{
    // The cut comes before the ASCII test, so bytes behind the zero cannot send a plain text
    // through the codec.
    const auto zero = bytes.find('\0');
    if (zero != std::string_view::npos)
        bytes = bytes.substr(0, zero);
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    std::string utf8 = bytes_to_text(bytes);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    secure_wipe(utf8.data(), utf8.size());
    return text;
}

void WipeText(QString& text) noexcept
{
    // On a shared buffer the non-const data() would detach first and wipe only the new copy, so
    // the other holders keep their characters.
    if (text.isDetached())
        secure_wipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

void WipeSharedText(QString& text) noexcept
{
    // constData() does not detach, so the zeros land in the buffer that the other holders read.
    // The text must not come from QStringLiteral, whose characters may lie in read-only memory.
    if (!text.isEmpty())
        secure_wipe(const_cast<QChar*>(text.constData()), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

std::string FileNameBytes(const QString& fileName)
{
#ifdef _WIN32
    // Not the ANSI code page of QFile::encodeName there: a name outside it
    // would be lost.
    return fileName.toStdString();
#else
    return QFile::encodeName(fileName).toStdString();
#endif
}

QString FileNameText(const std::string& fileName)
{
#ifdef _WIN32
    return QString::fromStdString(fileName);
#else
    return QFile::decodeName(QByteArray::fromStdString(fileName));
#endif
}

}  // namespace sealwick
