// Sealwick's message texts, each written once: every raise takes its text
// from here, as do the message boxes that report an error. They are what
// users and scripts see, word for word, so a change here is a change of the
// program's behaviour. The window's error box adds a full stop to a text
// that lacks one. A text with "{}" is completed by fill_message. (A page's
// own captions, labels and notices stay with the page.)
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sealwick {

// `text` with each "{}" replaced by the next of `parts`, in order; a "{}"
// beyond the parts stays as it is, and parts beyond the "{}"s are dropped.
// A "{}" inside a part is not replaced.
std::string fill_message(std::string_view text, std::initializer_list<std::string_view> parts);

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

// ---- Standard streams, the terminal, the user's folders ----------------------
inline constexpr char kCannotReadStandardInput[] = "Cannot read standard input";
inline constexpr char kCannotWriteStandardOutput[] = "Cannot write standard output";
inline constexpr char kCannotWriteStandardError[] = "Cannot write standard error";
inline constexpr char kStandardInputCannotBeWritten[] = "Standard input cannot be written";
inline constexpr char kStandardInputCannotBePositioned[] = "Standard input cannot be positioned";
inline constexpr char kStandardOutputCannotBePositioned[] = "Standard output cannot be positioned";
inline constexpr char kCannotReadTerminal[] = "Cannot read the terminal";
inline constexpr char kNoHomeFolder[] = "No home folder is known for the settings (HOME is not set)";
inline constexpr char kNoAppDataFolder[] = "No folder is known for the settings (APPDATA is not set)";

// ---- Files and methods -------------------------------------------------------
inline constexpr char kFileChangedWhileRead[] = "File {} changed while it was read";
// Bytes already on an output when the input turned out malformed: the
// count, and the output's name or "standard output".
inline constexpr char kBytesWrittenIncomplete[] = "The {} bytes written to {} are incomplete: discard them";
inline constexpr char kStandardOutput[] = "standard output";
inline constexpr char kUnknownMethod[] = "Unknown method";
inline constexpr char kUnknownMethodNamed[] = "Unknown method {}";

// ---- Passwords (sealwick-cli) ------------------------------------------------
inline constexpr char kPasswordsDoNotMatch[] = "The passwords do not match";
inline constexpr char kPasswordNotUtf8[] = "The password is not valid UTF-8 text";
// The text named ("name", "value") is not valid UTF-8.
inline constexpr char kTextNotUtf8[] = "The {} is not valid UTF-8 text";
inline constexpr char kEnvironmentVariableNotSet[] = "The environment variable {} is not set";
// The options that give a password: the variable's, then the file's.
inline constexpr char kNoTerminalForPassword[] = "No terminal to ask for the password: give it with {} VAR or {} FILE";
inline constexpr char kPasswordFileIsStandardInput[] =
    "The password file of {} is the standard input, which this command reads for its data: give the password "
    "another way";

// ---- Safes -------------------------------------------------------------------
inline constexpr char kSafeValueNotFound[] = "The safe file holds no value for this item under its encrypted name";
inline constexpr char kSafeHasZeroByte[] =
    "The safe file {} holds a zero byte before its end: it is not opened, so that nothing after it is lost";
inline constexpr char kNameTakenBySafe[] = "This name is taken by the safe itself";
inline constexpr char kEncryptedValueOneLine[] = "An encrypted value is one line";
inline constexpr char kSafeCannotBeCopied[] = "The safe cannot be copied";
inline constexpr char kNoItemNamed[] = "The safe holds no item named \"{}\"";
inline constexpr char kItemAlreadyThere[] = "The safe already holds an item named \"{}\" (--replace replaces it)";
// A legacy safe's check phrase, not yet confirmed: the phrase it decrypts
// to, then the settings file that keeps it once confirmed.
inline constexpr char kConfirmLegacyCheck[] =
    "This safe was made by the earlier program, whose check phrase Sealwick does not know yet. Under this "
    "password and method the phrase reads: \"{}\". If that reads as plain words, the password is right: run the "
    "command again with --confirm-check (or on a terminal, answer its question), and Sealwick keeps the phrase in "
    "{} to tell right passwords from wrong ones from then on.";

// ---- KeePass -----------------------------------------------------------------
// The item's title, then the reason.
inline constexpr char kItemCannotBeRead[] = "The item \"{}\" cannot be read: {}";
// The item's title, "name" or "value", the character's code.
inline constexpr char kItemCannotBeExported[] =
    "The item \"{}\" cannot be exported: its {} holds the character {}, which KeePass's XML format cannot carry";
inline constexpr char kFileNotUtf8[] = "The file is not UTF-8 text";
inline constexpr char kKdbxNeedsOutput[] = "A KeePass database goes to a new file: give it with -o FILE";
inline constexpr char kXmlExportTakesNoPassword[] =
    "The XML export is not encrypted and takes no new password: add --kdbx for a database";

// ---- age and the modern primitives ------------------------------------------
inline constexpr char kNotAnAgeRecipient[] = "Not an age recipient (age1...): {}";
inline constexpr char kNoRecipientIn[] = "{} holds no recipient";
inline constexpr char kTooLargeForRecipients[] = "{} is too large for a recipients file";
inline constexpr char kAgeTargetOneKind[] = "An age file goes to a passphrase or to recipients";
inline constexpr char kAgeRecipientsOrPassword[] =
    "An age file goes to recipients (-r, -R) or to a new password, not both";
inline constexpr char kNotToTerminal[] = "Encrypted data is not written to a terminal: use -o FILE, or a pipe";
inline constexpr char kAgeStreamInOrder[] = "An age stream is written from its start to its end";
inline constexpr char kAgeStreamNotRead[] = "An age stream is written, not read";
inline constexpr char kNoSodium[] =
    "This build of Sealwick has no libsodium: it cannot write KeePass databases or age files";
inline constexpr char kSodiumCouldNotStart[] = "The cryptography library (libsodium) could not start";
inline constexpr char kHkdfTooLong[] = "HKDF cannot give that many bytes";
inline constexpr char kArgon2SaltSize[] = "Argon2id takes a salt of 16 bytes here";
inline constexpr char kArgon2OutOfMemory[] = "Out of memory for the key derivation (Argon2id)";
inline constexpr char kScryptOutOfMemory[] = "Out of memory for the key derivation (scrypt)";
inline constexpr char kChaCha20Sizes[] = "ChaCha20 takes a 12-byte nonce and a 32-byte key";
inline constexpr char kChaCha20Poly1305Sizes[] = "ChaCha20-Poly1305 takes a 12-byte nonce and a 32-byte key";
inline constexpr char kX25519SecretSize[] = "An X25519 secret has 32 bytes";
inline constexpr char kX25519KeySize[] = "X25519 keys have 32 bytes";
inline constexpr char kInvalidX25519Key[] = "The recipient's key is not a valid X25519 key";

}  // namespace sealwick
