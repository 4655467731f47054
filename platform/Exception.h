// The error classes of Sealwick. Every failure travels as one of these; the
// window shows the message of whatever escapes a handler in its error box.
#pragma once

#include <cerrno>
#include <exception>
#include <string>
#include <system_error>

#include "platform/Messages.h"

namespace sealwick {

// The general error: a message and nothing else.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The system's reason for the error number `error` (an errno value), as
// the C library words it: "No space left on device", "Permission denied".
inline std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

// A malformed encrypted stream ("Invalid file format").
class ECipherException : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened for reading: "Cannot open file <name>".
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& fileName) : Exception(kCannotOpenFile + fileName) {}
    // With the reason after the name: "Cannot open file <name>: <reason>".
    EFOpenError(const std::string& fileName, const std::string& reason)
        : Exception(kCannotOpenFile + fileName + ": " + reason)
    {}
    // With the system's reason for `error` (errno); none for 0.
    EFOpenError(const std::string& fileName, int error)
        : Exception(kCannotOpenFile + fileName + (error != 0 ? ": " + SystemReason(error) : std::string()))
    {}
};

// A file that cannot be created, written or put in place: "Cannot create file <name>".
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& fileName) : Exception(kCannotCreateFile + fileName) {}
    // With the reason after the name: "Cannot create file <name>: <reason>".
    EFCreateError(const std::string& fileName, const std::string& reason)
        : Exception(kCannotCreateFile + fileName + ": " + reason)
    {}
    // With the system's reason for `error` (errno); none for 0.
    EFCreateError(const std::string& fileName, int error)
        : Exception(kCannotCreateFile + fileName + (error != 0 ? ": " + SystemReason(error) : std::string()))
    {}
};

// A file that was to be created under a name that another program took
// meanwhile: "Cannot create file <name>: File exists". What was there is
// untouched.
class EFExistsError : public EFCreateError {
public:
    explicit EFExistsError(const std::string& fileName) : EFCreateError(fileName, EEXIST) {}
};

// A save whose target the path no longer names: a link moved, or another
// file renamed over it, after the file was locked and read. Nothing was
// written; the change is for the file the path names now.
class EFChangedError : public EFCreateError {
public:
    explicit EFChangedError(const std::string& fileName)
        : EFCreateError(fileName, "the name now leads to another file than the one read, so nothing was written")
    {}
};

// A file that another program holds locked longer than the wait allows:
// "File <name> is in use by another program". Nothing was changed.
class EFInUseError : public Exception {
public:
    explicit EFInUseError(const std::string& fileName) : Exception("File " + fileName + " is in use by another program")
    {}
};

// The reason given for a path that names a folder, a FIFO or a device where
// a file is needed.
inline constexpr const char* kNotRegularFile = "not a regular file";

// The reason given for an output that is a device, a FIFO or the like: a
// new file never takes its place.
inline constexpr const char* kNotReplacedNotRegular = "not a regular file, and never replaced by one";

// The reason given when a device or FIFO was to be written into and a
// regular file is there.
inline constexpr const char* kRegularNotDevice = "a regular file, not a device or a FIFO";

// The reason given for an output that is the very file read (under another
// name, through a link, in another letter case).
inline constexpr const char* kOutputIsInput = "it is the input file";

// The reasons given on Windows for a name that would reach another file
// than it spells.
inline constexpr const char* kDeviceName = "Windows keeps this name for a device";
inline constexpr const char* kNameEndsInDotOrSpace =
    "Windows cuts off a dot or a space at the end of a name, so it would reach another file";

// The reason given for a file that another program holds open in a way that
// excludes this use (a Windows share mode: a file being written elsewhere
// is not read, a file being read is not written).
inline constexpr const char* kFileInUse = "it is in use by another program";

// A silent stop asked for by the user (a Cancel during long work). Callers
// that show errors show nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

}  // namespace sealwick
