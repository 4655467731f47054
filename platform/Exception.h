// The error classes of Sealwick. Every failure travels as one of these; the
// window shows the message of whatever escapes a handler in its error box.
#pragma once

#include <exception>
#include <string>

// The general error: a message and nothing else.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A malformed encrypted stream ("Invalid file format").
class ECipherException : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened for reading: "Cannot open file <name>".
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& fileName) : Exception("Cannot open file " + fileName) {}
};

// A file that cannot be created, written or put in place: "Cannot create file <name>".
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& fileName) : Exception("Cannot create file " + fileName) {}
};

// A silent stop asked for by the user (a Cancel during long work). Callers
// that show errors show nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};
