// Whole-stream reading and writing of the standard streams, and writing
// to a pipe or device, whose bytes cannot be taken back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Secret.h"
#include "platform/Stream.h"

namespace sealwick {

// Everything on standard input, as bytes. Raises Exception when the read fails.
TSecret ReadStandardInput();

// Writes every byte to standard output (standard error), or raises Exception.
void WriteStandardOutput(std::string_view bytes);
void WriteStandardError(std::string_view bytes);

// Standard input or standard output as a stream for the engine. It does not
// tell its size (Size() is -1), so the engine reads it to its end in
// constant memory; Position() counts the bytes read or written so far. An
// input stream cannot be written, an output one cannot be read, neither can
// be positioned. Failures raise Exception as the functions above do.
class TStandardStream : public TStream {
public:
    enum class TDirection { Input, Output };
    // A pipe on the stream is asked for a larger buffer (WidenPipe).
    explicit TStandardStream(TDirection direction);
    std::int64_t Size() const override { return -1; }
    std::int64_t Position() const override { return position_; }
    void SetPosition(std::int64_t position) override;
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;

private:
    TDirection direction_;
    std::int64_t position_ = 0;
};

// Another stream read from its position to its end like a pipe: its size
// is hidden, so the engine treats it as it treats standard input.
class TUnsizedReader : public TStream {
public:
    explicit TUnsizedReader(TStream& inner) : inner_(inner) {}
    std::int64_t Size() const override { return -1; }
    std::int64_t Position() const override { return inner_.Position(); }
    void SetPosition(std::int64_t position) override { inner_.SetPosition(position); }
    std::size_t Read(void* buffer, std::size_t count) override { return inner_.Read(buffer, count); }
    void Write(const void* buffer, std::size_t count) override { inner_.Write(buffer, count); }

private:
    TStream& inner_;
};

// The input of a command's one stream, opened before its progress bar:
// standard input when `fromStandardInput`; else, when `likePipe`, the file
// `name` read like a pipe (TUnsizedReader), so that a cut-short file fails
// as one from standard input does, with its size for the bar; else none
// (the engine opens the file itself).
class TStreamInput {
public:
    TStreamInput(const std::string& name, bool fromStandardInput, bool likePipe);
    TStream* Stream() const { return stream_.get(); }
    // The file's size, or -1 (standard input, none).
    std::int64_t Size() const { return size_; }

private:
    std::unique_ptr<TFileStream> file_;
    std::unique_ptr<TStream> stream_;  // reads file_: declared after it, so it goes first
    std::int64_t size_ = -1;
};

// Runs `write`, which writes into `out`: standard output, or the device or
// FIFO named `outName`. Bytes gone there cannot be taken back: when `write`
// fails after some were written, its failure is reported (an interruption
// needs no words) and Exception raises that the bytes written to `outName`
// are incomplete. A failure before the first byte goes on as it is.
void WriteOrReportIncomplete(TStream& out, const std::string& outName, const std::function<void()>& write);

}  // namespace sealwick
