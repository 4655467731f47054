// The system's message texts, each written once: every raise, message box
// and test takes its text from here. They are what users and scripts see,
// word for word, so a change here is a change of the program's behaviour.
// The window's error box adds a full stop to a text that lacks one.
#pragma once

namespace sealwick {

// A malformed encrypted stream or locked file.
inline constexpr char kInvalidFileFormat[] = "Invalid file format";
// A character outside the Base64 alphabet, or an incomplete final group.
inline constexpr char kInvalidBase64Character[] = "Invalid Base64 Character";
// Followed by the file's name (and ": " and the system's reason, if known).
inline constexpr char kCannotOpenFile[] = "Cannot open file ";
inline constexpr char kCannotCreateFile[] = "Cannot create file ";

// The system's cryptographic random source failed (followed by its reason).
inline constexpr char kRandomSourceFailed[] = "The system's random source failed: ";

// An operation that needs a password was given none.
inline constexpr char kPleaseProvideAPassword[] = "Please provide a password";
// Opening a safe without its password.
inline constexpr char kPleaseProvideThePassword[] = "Please provide the password";
// A password longer than the eight characters a key holds.
inline constexpr char kPasswordTooLong[] = "The password has more than 8 characters";

// A file that does not open as a safe under the password and method given,
// and the window's second line after it.
inline constexpr char kCouldNotOpenSafe[] = "Could not open safe";
inline constexpr char kCheckPasswordAndMethod[] =
    "Check that the password and the method are the ones the safe was made with.";
// A legacy safe whose validation section does not decrypt under the password.
inline constexpr char kInvalidPasswordForThisSafe[] = "Invalid password for this safe";
// The components work in ECB only.
inline constexpr char kCipherModeCbcNotSupported[] = "Cipher mode CBC is not supported";
// A safe action with no safe open.
inline constexpr char kNoSafeToWorkWith[] = "No safe to work with";
inline constexpr char kSafePasswordChanged[] = "Safe password has been changed";

// The message pages' "Save..." and "Load...".
inline constexpr char kEncryptedMessageSaved[] = "Encrypted message was saved";
inline constexpr char kEncryptedMessageLoaded[] = "Encrypted message was loaded";
// After the file page's work: the inputs are only read.
inline constexpr char kOriginalsKept[] = "Original files have not been overwritten";

}  // namespace sealwick
