/*
 * Moves bytes between the standard streams and the rest of the program, either whole or as a
 * TStream. The stream class forwards to the same whole-stream functions and advances its position
 * only after a call succeeds. WriteOrReportIncomplete relies on that position to tell whether
 * output has already left.
 */
#include "cli/StdIo.h"

#include <array>
#include <string>

#include "cli/Command.h"

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/StandardStreams.h"
#include "platform/Wipe.h"

namespace sealwick {

TSecret ReadStandardInput()
{
    TSecret data;
    std::array<char, 64 * 1024> chunk;
    // The chunk holds plain copies of what may be a secret, so it is wiped on return and on an
    // exception alike.
    WipeOnExit wipeChunk(chunk);
    while (const std::size_t got = ReadStandardInput(chunk.data(), chunk.size()))
        data.Append(std::string_view(chunk.data(), got));
    return data;
}

void WriteStandardOutput(std::string_view bytes)
{
    WriteStandard(TStandard::Output, bytes);
}

void WriteStandardError(std::string_view bytes)
{
    WriteStandard(TStandard::Error, bytes);
}

TStandardStream::TStandardStream(TDirection direction) : direction_(direction)
{
    WidenPipe(direction == TDirection::Input ? TStandard::Input : TStandard::Output);
}

void TStandardStream::SetPosition(std::int64_t)
{
    throw Exception(direction_ == TDirection::Input ? kStandardInputCannotBePositioned
                                                    : kStandardOutputCannotBePositioned);
}

std::size_t TStandardStream::Read(void* buffer, std::size_t count)
{
    if (direction_ != TDirection::Input)
        throw Exception(kCannotReadStandardInput);
    const std::size_t got = ReadStandardInput(buffer, count);
    position_ += static_cast<std::int64_t>(got);
    return got;
}

void TStandardStream::Write(const void* buffer, std::size_t count)
{
    if (direction_ != TDirection::Output)
        throw Exception(kStandardInputCannotBeWritten);
    WriteStandardOutput(std::string_view(static_cast<const char*>(buffer), count));
    position_ += static_cast<std::int64_t>(count);
}

TStreamInput::TStreamInput(const std::string& name, bool fromStandardInput, bool likePipe)
{
    if (fromStandardInput) {
        stream_ = std::make_unique<TStandardStream>(TStandardStream::TDirection::Input);
    } else if (likePipe) {
        // The size is taken from the file itself, since stream_ wraps it and answers -1.
        file_ = std::make_unique<TFileStream>(name, TFileMode::OpenRead);
        size_ = file_->Size();
        stream_ = std::make_unique<TUnsizedReader>(*file_);
    }
}

void WriteOrReportIncomplete(TStream& out, const std::string& outName, const std::function<void()>& write)
{
    try {
        write();
    } catch (const Exception& e) {
        if (out.Position() > 0) {
            if (dynamic_cast<const EAbort*>(&e) == nullptr)
                ReportError(e.Message());
            // This exception takes the place of the caught one, whose message would be lost had it
            // not been reported above.
            throw Exception(fill_message(kBytesWrittenIncomplete, {std::to_string(out.Position()), outName}));
        }
        // A bare throw keeps the exception's own type, so an EAbort is still recognised as one
        // further up.
        throw;
    }
}

}  // namespace sealwick
